# Events table and report rows on the UI thread: the events page's table
# rebuilt from 300k events (one month, the whole range) and a table sort.
#   build-bench/bench/bench_events_table
if(TARGET vurnal_handlers)
  add_executable(bench_events_table ${CMAKE_CURRENT_LIST_DIR}/events_table_bench.cpp)
  target_link_libraries(bench_events_table PRIVATE vurnal_handlers Qt6::Gui benchmark::benchmark)
  target_compile_options(bench_events_table PRIVATE ${VURNAL_WARNINGS})
endif()
