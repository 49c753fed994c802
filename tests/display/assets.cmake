glisk_test(test_assets QT SOURCES test_assets.cpp LIBS Qt6::Gui)
