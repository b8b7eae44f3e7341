if(VANTRELL_UI)
  vantrell_bench(ui_bench vantrell_ui_framework vantrell_ui_toolkit)
endif()
