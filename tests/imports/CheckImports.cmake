# Fails when a binary takes any simulator test-control function (EdsSim*, MaidSim_*) from
# outside, or when it does not take the Canon interface's EdsInitializeSDK (so a listing that
# reads nothing cannot pass).
#   -DTOOL=nm|objdump path  -DARGS=tool arguments (;-list)  -DFILE=binary
execute_process(COMMAND ${TOOL} ${ARGS} ${FILE} OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${TOOL} could not read ${FILE}")
endif()
string(REGEX MATCHALL "(EdsSim|MaidSim_)[A-Za-z_]*" controls "${listing}")
if(controls)
  list(REMOVE_DUPLICATES controls)
  message(FATAL_ERROR "${FILE} imports test-control functions: ${controls}")
endif()
if(NOT listing MATCHES "EdsInitializeSDK")
  message(FATAL_ERROR "${FILE} does not import EdsInitializeSDK; the listing is not what it should be")
endif()
message(STATUS "${FILE}: the camera interfaces only")
