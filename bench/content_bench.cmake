if(VANTRELL_UI)
  vantrell_bench(content_bench vantrell_ui_content vantrell_ui_framework vantrell_platform_sim vantrell_image_fixtures)
endif()
