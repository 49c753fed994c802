glisk_fuzz(fuzz_number_parse fuzz_number_parse.cpp ${CMAKE_SOURCE_DIR}/tests/platform/runtime/inputs glisk_runtime Qt6::Core)
glisk_fuzz(fuzz_profile fuzz_profile.cpp ${CMAKE_SOURCE_DIR}/tests/platform/win32/inputs/profile glisk_win32 glisk_runtime Qt6::Gui X11::X11)
glisk_fuzz(fuzz_hive fuzz_hive.cpp ${CMAKE_SOURCE_DIR}/tests/platform/win32/inputs/hive glisk_win32 glisk_runtime Qt6::Gui X11::X11)
glisk_fuzz(fuzz_picture_list fuzz_picture_list.cpp ${CMAKE_SOURCE_DIR}/tests/picturelist/inputs glisk_app glisk_forms glisk_win32 glisk_runtime Qt6::Widgets)
