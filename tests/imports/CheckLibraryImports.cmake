# Fails when a camera library takes from the program's Windows layer anything but the file
# functions: its posting function above all, or the message pump (a library hands its events over
# inside EdsGetEvent, on the caller's thread, and never reaches into the program's queue). Also
# fails when the listing shows no file function, so that a listing that reads nothing cannot pass.
#   -DTOOL=nm path  -DARGS=tool arguments (;-list)  -DFILE=library
execute_process(COMMAND ${TOOL} ${ARGS} ${FILE} OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${TOOL} could not read ${FILE}")
endif()
# Mangled names: everything of namespace win32, and the pump's Windows-named functions.
string(REGEX MATCHALL "_ZN5win32[0-9A-Za-z_]+|_Z[0-9]+(GetMessageA|DispatchMessageA|PostQuitMessage|SetTimer|KillTimer)[0-9A-Za-z_]*"
       taken "${listing}")
if(taken)
  list(REMOVE_DUPLICATES taken)
  message(FATAL_ERROR "${FILE} imports the program's message queue: ${taken}")
endif()
if(NOT listing MATCHES "CreateFileA")
  message(FATAL_ERROR "${FILE} does not import CreateFileA; the listing is not what it should be")
endif()
message(STATUS "${FILE}: the Windows layer's file functions only")
