// ICU's common library (converters, character properties, sets), which the
// parser calls for the encodings it does not read itself and for some
// character classes of patterns, opened on the first such call instead of
// being linked: a run on documents in UTF-8, UTF-16, ASCII or Latin-1 whose
// patterns need no Unicode property then never loads it, nor the C++
// runtime it brings. ostrel-check and the engine's tests are built this way
// (IcuOnFirstUse.cpp defines the parser's ICU functions); the window links
// ICU, which its toolkit loads anyway.
#pragma once

namespace ostrel::binding {

// The library's file name, as opened.
const char* IcuLibraryName();

}  // namespace ostrel::binding
