# The events page's table over a 1,000,000-event database beside the floor of
# a bare read of the same rows: rows for a month and the whole range, sorts,
# a new worker selection, one screen of rows.
#   build-bench/bench/bench_events_page
if(TARGET vurnal_handlers)
  add_executable(bench_events_page ${CMAKE_CURRENT_LIST_DIR}/events_page_bench.cpp)
  target_link_libraries(bench_events_page PRIVATE vurnal_handlers Qt6::Gui benchmark::benchmark)
  target_compile_options(bench_events_page PRIVATE ${VURNAL_WARNINGS})
endif()
