# The baseline window of bench/idle_cpu.sh and bench/startup_time.sh (no benchmark library needed).
qt_add_executable(bench_bare_window bare_window.cpp)
target_link_libraries(bench_bare_window PRIVATE Qt6::Gui Qt6::Qml Qt6::Quick)
