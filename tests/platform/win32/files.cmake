# kernel32 (profile files, Windows directory), advapi32 (the hive) and the host path mapping,
# each over a private prefix with the sample and malformed files of inputs/.
glisk_test(test_kernel32 SOURCES test_kernel32.cpp
  LIBS glisk_win32 glisk_runtime Qt6::Core Qt6::Gui X11::X11)
glisk_test(test_advapi32 SOURCES test_advapi32.cpp
  LIBS glisk_win32 glisk_runtime Qt6::Core Qt6::Gui X11::X11)
glisk_test(test_hostpath SOURCES test_hostpath.cpp LIBS glisk_runtime Qt6::Core)
