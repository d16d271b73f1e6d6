# Run at install time: registers ALBRYN_COMPONENT_FILES (in ALBRYN_COMPONENT_DIR) with
# ALBRYN_REGSVR in ALBRYN_COMPONENT_DIR/classes.reg.
set(registry "${ALBRYN_COMPONENT_DIR}/classes.reg")
set(libraries "")
foreach(file ${ALBRYN_COMPONENT_FILES})
  list(APPEND libraries "${ALBRYN_COMPONENT_DIR}/${file}")
endforeach()
message(STATUS "Registering: ${registry}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ALBRYN_CLASS_REGISTRY=${registry} ${ALBRYN_REGSVR} ${libraries}
  RESULT_VARIABLE status OUTPUT_QUIET)
# The lock file only serves concurrent registrations; it is no part of the installation.
file(REMOVE "${registry}.lock")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "registering the component libraries in ${registry} failed (${status})")
endif()
