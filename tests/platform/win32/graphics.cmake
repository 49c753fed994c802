# gdi32 and user32: the offscreen tests, the X11 test on a private virtual display, and the
# small X client that test (and the end-to-end tests) use as another program's window.
add_executable(x11_titled_window ${CMAKE_SOURCE_DIR}/tests/e2e/x11_titled_window.c)
target_link_libraries(x11_titled_window PRIVATE X11::X11)

glisk_test(test_gdi32 SOURCES test_gdi32.cpp LIBS glisk_win32)
glisk_test(test_user32 QT SOURCES test_user32.cpp LIBS glisk_win32 Qt6::Gui)
glisk_test(test_user32_keys QT SOURCES test_user32_keys.cpp LIBS glisk_win32 Qt6::Gui)
add_test(NAME test_user32_keys_x11
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/common/with_xvfb.sh $<TARGET_FILE:test_user32_keys>
    --gtest_filter=VkKeyScanAX11.*)
set_tests_properties(test_user32_keys_x11 PROPERTIES
  ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp"
  TIMEOUT 120)

glisk_test(test_user32_x11 SOURCES test_user32_x11.cpp LIBS glisk_win32 Qt6::Gui)
add_dependencies(test_user32_x11 x11_titled_window)
target_compile_definitions(test_user32_x11 PRIVATE
  TITLED_WINDOW_PROGRAM="$<TARGET_FILE:x11_titled_window>")
