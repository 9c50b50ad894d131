// SPDX-License-Identifier: MIT
#pragma once

// The batch form: many rows of page, size, first number and velocity, each
// run through the page's Calculate command, results streamed out row by row.

#include <cstdio>
#include <string_view>

namespace orifice::cli {

// Reads CSV with the header "page,size,first,velocity" from `in` and writes,
// for every data row as soon as it is read (buffered, flushed before any
// message and at the end), either a CSV record with the header
// "page,size,first,velocity,outcome,bore_mm,loss_kpa,loss_m,message" or,
// with `json`, the outcome's JSON object with "row" on a line of its own.
// Returns 0 once every row was read, whatever the rows' outcomes; 2 when the
// input is malformed (bad header, unterminated quote, wrong number of fields,
// unknown page, not UTF-8), after writing the rows before it and a message
// naming `inputName` and the line to `err`; also 2 when the output could not
// be written.
int RunBatch(std::FILE* in, std::string_view inputName, std::FILE* out, std::FILE* err, bool json,
             char separator);

}  // namespace orifice::cli
