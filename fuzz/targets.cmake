glisk_fuzz(fuzz_number_parse fuzz_number_parse.cpp ${CMAKE_SOURCE_DIR}/tests/platform/runtime/inputs glisk_runtime)
glisk_fuzz(fuzz_profile fuzz_profile.cpp ${CMAKE_SOURCE_DIR}/tests/platform/win32/inputs/profile glisk_win32_system glisk_runtime)
glisk_fuzz(fuzz_hive fuzz_hive.cpp ${CMAKE_SOURCE_DIR}/tests/platform/win32/inputs/hive glisk_win32_system glisk_runtime)
