// Text files the system writes (the listing, the batch log) are single-byte Windows-1252
// with CR LF line ends; the program itself holds text as UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace kwarp16 {

// The Windows-1252 bytes of a UTF-8 text. A character that code page lacks, and a byte that
// is not valid UTF-8, become '?'.
std::string ParaWindows1252(std::string_view utf8);

// One line as it goes into such a file: Windows-1252, then CR LF.
std::string LinhaArquivoTexto(std::string_view utf8);

} // namespace kwarp16
