// The part of libinih's interface the game uses, for the browser build, where
// Debian's libinih cannot be built: the same parse, line by line.
#pragma once

// Called for every name = value (or name: value) pair, and for every
// continuation line of the pair before it; a 0 result marks the line as bad.
typedef int (*ini_handler)(void* user, const char* section, const char* name, const char* value);
// Reads one line of at most num - 1 characters into str, as fgets does; null
// at the end of the input.
typedef char* (*ini_reader)(char* str, int num, void* stream);

// Parses the lines reader gives: a UTF-8 byte-order mark on the first is
// skipped; lines starting with ';' or '#' and blank ones are comments; ';'
// after a space starts a comment anywhere; "[section]" names the section of
// the pairs after it; an indented line continues the pair before it. Returns
// 0, or the number of the first line that was bad (no '=' or ':', no ']', or
// refused by the handler).
int ini_parse_stream(ini_reader reader, void* stream, ini_handler handler, void* user);
