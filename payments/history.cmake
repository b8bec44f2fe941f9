# Payment history texts and the refund windows.
add_library(payhistory STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/paymentinfo.h ${CMAKE_CURRENT_SOURCE_DIR}/paymentinfo.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/refunds.h ${CMAKE_CURRENT_SOURCE_DIR}/refunds.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/refundform.h ${CMAKE_CURRENT_SOURCE_DIR}/refundform.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/frmRERefund.h ${CMAKE_CURRENT_SOURCE_DIR}/frmRERefund.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/frmPCRefund.h ${CMAKE_CURRENT_SOURCE_DIR}/frmPCRefund.cpp
)
target_include_directories(payhistory PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(payhistory PUBLIC common data formlayer printing)
