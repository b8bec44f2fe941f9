# Distribution runs: numbering, runs, the distribution file, the reversal and their forms.
add_library(distruns STATIC
  ${CMAKE_CURRENT_LIST_DIR}/runs.h ${CMAKE_CURRENT_LIST_DIR}/runs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/distributionfile.h ${CMAKE_CURRENT_LIST_DIR}/distributionfile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/distributeform.h ${CMAKE_CURRENT_LIST_DIR}/distributeform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reversalform.h ${CMAKE_CURRENT_LIST_DIR}/reversalform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmREDistributeReceipts.h ${CMAKE_CURRENT_LIST_DIR}/frmREDistributeReceipts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmPCDistributeReceipts.h ${CMAKE_CURRENT_LIST_DIR}/frmPCDistributeReceipts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmREDistributeReceiptsReversal.h ${CMAKE_CURRENT_LIST_DIR}/frmREDistributeReceiptsReversal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmPCDistributeReceiptsReversal.h ${CMAKE_CURRENT_LIST_DIR}/frmPCDistributeReceiptsReversal.cpp
)
target_include_directories(distruns PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(distruns PUBLIC common data formlayer printing)
