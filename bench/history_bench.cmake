if(VANTRELL_UI)
  vantrell_bench(history_bench vantrell_ui_history vantrell_requests vantrell_host vantrell_search vantrell_platform_sim)
endif()
