# Voiding receipts and the mortgage-company diskette update.
add_library(voids STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/voids.h ${CMAKE_CURRENT_SOURCE_DIR}/voids.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/voidreceiptform.h ${CMAKE_CURRENT_SOURCE_DIR}/voidreceiptform.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/frmREVoidReceipt.h ${CMAKE_CURRENT_SOURCE_DIR}/frmREVoidReceipt.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/frmPCVoidReceipt.h ${CMAKE_CURRENT_SOURCE_DIR}/frmPCVoidReceipt.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/mortgageupdate.h ${CMAKE_CURRENT_SOURCE_DIR}/mortgageupdate.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/frmREMortgageCompanies.h ${CMAKE_CURRENT_SOURCE_DIR}/frmREMortgageCompanies.cpp
)
target_include_directories(voids PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(voids PUBLIC common data formlayer printing)
