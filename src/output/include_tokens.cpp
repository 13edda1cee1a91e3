// include_tokens.cpp — splits include-file text into tokens the way POV-Ray reads them: // and /* */ comments
// (which nest), any mix of blanks, tabs, CR LF and LF; words, unsigned numbers, single-character signs and strings
// (so that braces or comment marks inside a string such as an #include's file name are not taken for code).
#include "output/include_tokens.h"

#include <cstring>

namespace {
// Longer words or numbers than this are never written by the program.
constexpr size_t MaxTokenLength = 255;

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Skips blanks and comments; false when a block comment is never closed.
bool SkipLayout(IncludeLexer& l) {
    const std::string& s = *l.Text;
    while (l.At < s.size()) {
        const char c = s[l.At];
        if (c == '\n') {
            l.LineStart = true;
            l.Column = 0;
            ++l.At;
        } else if (c == ' ' || c == '\r' || c == '\t' || c == '\f' || c == '\v') {
            l.Column = c == '\t' ? (l.Column / 8 + 1) * 8 : l.Column + (c == ' ');
            ++l.At;
        } else if (s.compare(l.At, 2, "//") == 0) {
            while (l.At < s.size() && s[l.At] != '\n') ++l.At;
        } else if (s.compare(l.At, 2, "/*") == 0) {
            l.LineStart = false;
            int depth = 0;
            do {
                if (s.compare(l.At, 2, "/*") == 0) ++depth, l.At += 2;
                else if (s.compare(l.At, 2, "*/") == 0) --depth, l.At += 2;
                else ++l.At;
            } while (depth > 0 && l.At < s.size());
            if (depth > 0) return false;
        } else {
            return true;
        }
    }
    return true;
}
}  // namespace

IncludeLexer StartLexer(const std::string& text) {
    IncludeLexer lexer;
    lexer.Text = &text;
    return lexer;
}

IncludeToken NextToken(IncludeLexer& l) {
    IncludeToken token;
    const std::string& s = *l.Text;
    if (!SkipLayout(l)) {
        token.TokenKind = IncludeToken::Bad;
        return token;
    }
    if (l.At >= s.size()) return token;
    token.Indent = l.LineStart ? l.Column : -1;
    l.LineStart = false;
    const size_t start = l.At;
    const char c = s[l.At];
    if (IsLetter(c)) {
        token.TokenKind = IncludeToken::Word;
        while (l.At < s.size() && (IsLetter(s[l.At]) || IsDigit(s[l.At]))) ++l.At;
    } else if (IsDigit(c) || (c == '.' && l.At + 1 < s.size() && IsDigit(s[l.At + 1]))) {
        token.TokenKind = IncludeToken::Number;
        while (l.At < s.size() && IsDigit(s[l.At])) ++l.At;
        if (l.At < s.size() && s[l.At] == '.') ++l.At;
        while (l.At < s.size() && IsDigit(s[l.At])) ++l.At;
    } else if (c != '\0' && std::strchr("#={}[]<>,", c)) {
        token.TokenKind = IncludeToken::Sign;
        ++l.At;
    } else if (c == '"') {
        // A string ends at its closing quote (a backslash escapes one) or, unclosed, at its line's end.
        token.TokenKind = IncludeToken::String;
        for (++l.At; l.At < s.size() && s[l.At] != '"' && s[l.At] != '\n'; ++l.At)
            if (s[l.At] == '\\' && l.At + 1 < s.size() && s[l.At + 1] != '\n') ++l.At;
        if (l.At < s.size() && s[l.At] == '"') ++l.At;
    } else {
        token.TokenKind = IncludeToken::Bad;
        ++l.At;
        return token;
    }
    if (l.At - start > MaxTokenLength) {
        token.TokenKind = IncludeToken::Bad;
        return token;
    }
    token.Text = s.substr(start, l.At - start);
    return token;
}
