// SPDX-License-Identifier: MIT
#pragma once

// The batch form: many rows of page, size, first number and velocity, each
// run through the page's Calculate command, results streamed out row by row.

#include <cstddef>
#include <cstdio>
#include <string_view>

namespace orifice::cli {

// The longest field a batch row may hold, in bytes: far beyond any real size
// or number text. A longer one is refused before more of it is read, so that
// memory stays bounded whatever the input.
inline constexpr std::size_t kMaxBatchFieldBytes = 4096;

// Reads CSV with the header "page,size,first,velocity" from `in` and writes,
// for every data row as soon as it is read (buffered, flushed before any
// message and at the end), either a CSV record with the header
// "page,size,first,velocity,outcome,bore_mm,loss_kpa,loss_m,message" or,
// with `json`, the outcome's JSON object with "row" on a line of its own.
// Returns 0 once every row was read, whatever the rows' outcomes; 2 when the
// input is malformed (bad header, unterminated quote, wrong number of fields,
// a field longer than kMaxBatchFieldBytes, unknown page, not UTF-8) or cannot
// be read, after writing and flushing the rows before it and a message
// naming `inputName` and the line to `err` (field texts in it quoted by
// QuotedPrefix); also 2 when memory ran out (the rows finished before are
// written). A failed write is always reported on `err` ("the results could
// not be written"), before any message about the input, and gives 2; no row
// is read after it. Output goes out in blocks of whole rows, each written to
// the end (short and interrupted writes are resumed), so what was written
// always ends on a row boundary. After RequestBatchStop(s) it finishes or
// drops the row in hand, writes the rows it holds, names the input line it
// stopped at and the rows written, and returns 128 + s. It does not throw.
int RunBatch(std::FILE* in, std::string_view inputName, std::FILE* out, std::FILE* err, bool json,
             char separator);

// Asks the running (or next) RunBatch to stop, for the signal `signalNumber`
// (> 0). Safe in a signal handler: one lock-free atomic store. RunBatch
// clears the request when it returns.
void RequestBatchStop(int signalNumber) noexcept;

}  // namespace orifice::cli
