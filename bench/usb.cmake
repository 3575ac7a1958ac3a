# Event-memory readout over the serial link, against the recorder simulator.
if(TARGET vurnal_recorder_sim)
  add_executable(bench_usb ${CMAKE_CURRENT_LIST_DIR}/usb_bench.cpp)
  target_link_libraries(bench_usb PRIVATE vurnal_recorder_sim Qt6::Core benchmark::benchmark)
  target_compile_options(bench_usb PRIVATE ${VURNAL_WARNINGS})
endif()
