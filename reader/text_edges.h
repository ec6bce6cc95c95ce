// The edges of a text field's value, which every reading of a text drops the
// same way: the blanks and TABs that lead it and, unless a quote opens it, the
// blanks that trail it (TABs at its end stay). The field-by-field reader
// (`TrimText`) and the record scan (`TidyText`, `CleanText`, `MarkedTextValue`)
// trim with these two: rule "A text's value" in ARCHITECTURE.md.
#pragma once

namespace tunario {

// The first byte from `from` on that is neither a blank nor a TAB. The text
// must end in such a byte (a field's separator, a string's closing NUL), so
// that the loop needs no bound: it runs for every text field of a file with
// blanks around its values.
template <typename Byte>
inline const Byte* PastLeadingBlanks(const Byte* from) {
    while (*from == ' ' || *from == '\t') ++from;
    return from;
}

// The end of [from, to) without the blanks at its end.
template <typename Byte>
inline const Byte* BeforeTrailingBlanks(const Byte* from, const Byte* to) {
    while (to != from && to[-1] == ' ') --to;
    return to;
}

}  // namespace tunario
