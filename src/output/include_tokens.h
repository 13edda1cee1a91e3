// include_tokens.h — the words, numbers, signs and strings of an include file; blanks, line ends and comments
// skipped.
#pragma once
#include <cstddef>
#include <string>

struct IncludeToken {
    enum Kind { Word, Number, Sign, String, End, Bad } TokenKind = End;
    std::string Text;  // a word, number or string (quotes included) as written, a sign's one character
    int Indent = -1;   // columns before it when it is the first thing on its line (tabs to multiples of 8), else -1
};

struct IncludeLexer {
    const std::string* Text = nullptr;
    size_t At = 0;
    bool LineStart = true;  // nothing but blanks since the last line end
    int Column = 0;
};

// Called by the include reader: a lexer at the start of text (which must outlive it).
IncludeLexer StartLexer(const std::string& text);
// Called by the include reader for each token in turn; End at the end, Bad for anything that is no token (the lexer
// has moved past it, so reading on always ends).
IncludeToken NextToken(IncludeLexer& lexer);
