# Report benchmark: one worker's and 100 workers' reports from a generated
# database of 1M events (and one of 100k for the size comparison).
#   build-bench/bench/bench_report [--benchmark_filter=...]
if(TARGET vurnal_db_report)
  add_executable(bench_report report_bench.cpp)
  target_link_libraries(bench_report PRIVATE vurnal_db_report benchmark::benchmark Qt6::Gui)
  target_compile_options(bench_report PRIVATE ${VURNAL_WARNINGS} -Wno-missing-field-initializers)
endif()
