# Delay-loaded system DLLs for MinGW-w64 builds: a DLL linked this way is
# loaded at the first call of one of its functions, not when the program
# starts. Under Wine (and on Windows) loading shell32 with the libraries it
# pulls in costs a good part of the start-up, while the program calls it
# only when an association is written.
#
# 64-bit only: a 32-bit program linked with such a library (stdcall names
# imported plainly, dlltool -k) jumped to address 0 at its first call under
# Wine, so the 32-bit build links shell32 and ole32 as before.
#
# tarnova_delay_import(TARGET DLL) makes, at configure time, a delay-load
# import library with every function of MinGW-w64's own import library
# lib<DLL>.a (so any call the sources add later still links) and links it,
# with the loader's helper (delayimp), into TARGET.
function(tarnova_delay_import target dll)
  find_library(import_lib NAMES lib${dll}.a NO_CACHE REQUIRED)
  set(out ${CMAKE_BINARY_DIR}/delay-import)
  file(MAKE_DIRECTORY ${out})
  execute_process(COMMAND ${CMAKE_NM} ${import_lib} OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot list ${import_lib}")
  endif()
  # __imp_Name for each function.
  string(REGEX MATCHALL " I __imp_[^\r\n]+" entries "${symbols}")
  set(def "LIBRARY ${dll}.dll\nEXPORTS\n")
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE "^ I __imp_" "" name "${entry}")
    string(APPEND def "${name}\n")
  endforeach()
  file(WRITE ${out}/${dll}.def "${def}")
  set(delay_lib ${out}/lib${dll}_delay.a)
  execute_process(COMMAND ${CMAKE_DLLTOOL} -k --input-def ${out}/${dll}.def --dllname ${dll}.dll
                          --output-delaylib ${delay_lib}
                  RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dlltool could not make ${delay_lib}: ${errors}")
  endif()
  target_link_libraries(${target} PUBLIC ${delay_lib} delayimp)
endfunction()
