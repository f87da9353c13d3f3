#pragma once
// The product's factory bank: the bank chunk of its ten programs as upper-case hexadecimal
// text, two digits per byte, high digit first, without separators.

extern const char kFactoryBank[];
// Digits plus terminator (1521).
extern const int kFactoryBankLength;
