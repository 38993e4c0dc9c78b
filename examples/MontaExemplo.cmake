# Assembles one example into a memory image: cmake -DCLI=... -DFONTE=x.asm -DIMAGEM=x.mem -P
# Comments (from ";" to the end of the line) and blank lines are removed first: the
# assembler itself knows no comments. The listing kwarp16-cli prints goes next to the image.
file(READ "${FONTE}" texto)
string(REGEX REPLACE ";[^\n]*" "" texto "${texto}")
string(REPLACE "\r" "" texto "${texto}")
string(REPLACE "\n" ";" linhas "${texto}")
set(programa "")
foreach(linha IN LISTS linhas)
  string(STRIP "${linha}" linha)
  if(NOT linha STREQUAL "")
    string(APPEND programa "${linha}\n")
  endif()
endforeach()
file(WRITE "${IMAGEM}.txt" "${programa}")
file(REMOVE "${IMAGEM}")
execute_process(COMMAND "${CLI}" asm --into "${IMAGEM}"
  INPUT_FILE "${IMAGEM}.txt"
  OUTPUT_VARIABLE listagem ERROR_VARIABLE erros RESULT_VARIABLE status)
file(WRITE "${IMAGEM}.lst" "${listagem}")
if(NOT status EQUAL 0)
  file(REMOVE "${IMAGEM}")
  message(FATAL_ERROR "${FONTE}:\n${listagem}${erros}")
endif()
