# Receipts on the receipt printer, the two reprint windows and the printed payment record.
add_library(receipts STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/printreceipt.h ${CMAKE_CURRENT_SOURCE_DIR}/printreceipt.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/reprintreceiptform.h ${CMAKE_CURRENT_SOURCE_DIR}/reprintreceiptform.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/frmREReprintReceipt.h ${CMAKE_CURRENT_SOURCE_DIR}/frmREReprintReceipt.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/frmPCReprintReceipt.h ${CMAKE_CURRENT_SOURCE_DIR}/frmPCReprintReceipt.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/printpaymentinfo.h ${CMAKE_CURRENT_SOURCE_DIR}/printpaymentinfo.cpp
)
target_include_directories(receipts PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(receipts PUBLIC common data formlayer printing)
