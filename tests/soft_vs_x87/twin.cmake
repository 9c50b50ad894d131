# The calc library and the number type once more with the other back end,
# their namespace renamed (orifice_twin), so that one program can run both
# back ends side by side. Only where both exist (x86). Used by the tests and
# the fuzz targets.
if(ORIFICE_HAVE_X87 AND NOT TARGET orifice_calc_twin)
  get_target_property(calc_sources orifice_calc SOURCES)
  list(TRANSFORM calc_sources PREPEND ${PROJECT_SOURCE_DIR}/calc/)
  get_target_property(extended_sources orifice_extended SOURCES)
  list(TRANSFORM extended_sources PREPEND ${PROJECT_SOURCE_DIR}/extended/)
  add_library(orifice_calc_twin STATIC ${calc_sources} ${extended_sources} ${CMAKE_CURRENT_LIST_DIR}/twin.cpp)
  target_include_directories(orifice_calc_twin PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(orifice_calc_twin PRIVATE orifice=orifice_twin TWIN_NAMESPACE=twin)
  if(NOT ORIFICE_EXTENDED STREQUAL "soft")
    target_compile_definitions(orifice_calc_twin PRIVATE ORIFICE_EXTENDED_SOFT)
  endif()
endif()
