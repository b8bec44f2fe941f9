# Payment entry: the receive-payment windows and their rules.
add_library(payentry STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/receivepayment.h ${CMAKE_CURRENT_SOURCE_DIR}/receivepayment.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/receivepaymentform.h ${CMAKE_CURRENT_SOURCE_DIR}/receivepaymentform.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/frmREReceivePayment.h ${CMAKE_CURRENT_SOURCE_DIR}/frmREReceivePayment.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/frmPCReceivePayment.h ${CMAKE_CURRENT_SOURCE_DIR}/frmPCReceivePayment.cpp
)
target_include_directories(payentry PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(payentry PUBLIC payhistory receipts common data formlayer printing)
