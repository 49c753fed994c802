glisk_test(display_test QT
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SpawnTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TickTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/InputWatchTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SaverLoadTest.cpp
  LIBS glisk_app glisk_forms glisk_win32 glisk_runtime Qt6::Widgets Qt6::Test X11::X11)
