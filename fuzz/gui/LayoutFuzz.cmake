# Coverage feedback inside the GUI library as well, not only in the target's own file.
if(TARGET vorn_gui)
  target_compile_options(vorn_gui PRIVATE -fsanitize=fuzzer-no-link)
endif()
