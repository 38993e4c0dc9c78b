# Compares the generated instruction reference (GERADO) with the copy kept in the repository
# (GUARDADO); with ATUALIZA it writes the copy instead. The build stops on a stale copy, so the
# reference a reader opens in docs/ is the one the instruction table gives.
file(READ "${GERADO}" gerado)
if(ATUALIZA)
  file(WRITE "${GUARDADO}" "${gerado}")
  message(STATUS "Wrote ${GUARDADO}")
  return()
endif()
set(guardado "")
if(EXISTS "${GUARDADO}")
  file(READ "${GUARDADO}" guardado)
endif()
if(NOT gerado STREQUAL guardado)
  message(FATAL_ERROR "${GUARDADO} is stale: the instruction table or its reference changed. "
                      "Write it again with: cmake --build <build> --target atualiza-referencia")
endif()
