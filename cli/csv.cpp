// SPDX-License-Identifier: MIT
#include "cli/csv.hpp"

#include <cstdint>

namespace orifice::cli {
namespace {

// Reads CSV records from a stream through a 64 KiB buffer, and writes fields and records back as
// CSV. Get and Peek refill the buffer through Fill when it runs dry, so Next can look one
// character ahead even across a buffer's edge. Next checks each field with IsValidUtf8 before it
// hands out a record, and keeps whatever ended the reading in final_, so later calls repeat it.
constexpr std::size_t kBufferSize = 1 << 16;

}  // namespace

CsvReader::CsvReader(std::FILE* in) : in_(in), buffer_(kBufferSize) {}

bool CsvReader::Fill() {
  const std::size_t got = std::fread(buffer_.data(), 1, buffer_.size(), in_);
  pos_ = buffer_.data();
  end_ = pos_ + got;
  return got > 0;
}

int CsvReader::Get() {
  if (pos_ == end_ && !Fill()) return EOF;
  // The cast keeps byte FF as 255, apart from EOF, which is negative.
  return static_cast<unsigned char>(*pos_++);
}

int CsvReader::Peek() {
  if (pos_ == end_ && !Fill()) return EOF;
  return static_cast<unsigned char>(*pos_);
}

CsvReader::Status CsvReader::Fail(std::size_t line, std::string_view what) {
  error_ = "line " + std::to_string(line) + ": ";
  error_ += what;
  final_ = Status::Error;
  return final_;
}

CsvReader::Status CsvReader::Next(std::vector<std::string>& fields) {
  if (final_ != Status::Record) return final_;

  if (atStart_) {  // a byte-order mark, EF BB BF, is no part of the first field
    atStart_ = false;
    if (Fill() && end_ - pos_ >= 3 && static_cast<unsigned char>(pos_[0]) == 0xEF &&
        static_cast<unsigned char>(pos_[1]) == 0xBB && static_cast<unsigned char>(pos_[2]) == 0xBF) {
      pos_ += 3;
    }
  }

  for (int c = Peek(); c == '\r' || c == '\n'; c = Peek()) {  // blank lines
    Get();
    // CR LF is one line end: left in place, the LF would count as a second blank line.
    if (c == '\r' && Peek() == '\n') Get();
    ++line_;
  }
  if (Peek() == EOF) {
    if (std::ferror(in_)) return Fail(line_, "the input could not be read");
    final_ = Status::End;
    return final_;
  }

  recordLine_ = line_;
  std::size_t count = 0;

  for (;;) {  // one field per pass
    // Strings left from the last record are reused; the resize at the end drops the surplus when
    // this record has fewer fields.
    if (count == fields.size()) fields.emplace_back();
    std::string& field = fields[count++];
    field.clear();

    int c = Get();
    int after;  // the character that ends the field
    if (c == '"') {
      // Kept for the message: by the time the missing quote shows, line_ may be far beyond.
      const std::size_t openedOn = line_;
      for (;;) {
        c = Get();
        if (c == EOF) {
          if (std::ferror(in_)) return Fail(line_, "the input could not be read");
          return Fail(openedOn, "a quoted field is never closed");
        }
        if (c == '"') {
          // A doubled quote stands for one: the first is passed over and the second stored. A
          // quote with anything else after it closes the field.
          if (Peek() != '"') break;
          c = Get();
        } else if (c == '\n') {
          ++line_;
        }
        field += static_cast<char>(c);
      }
      after = Get();
      if (after != ',' && after != '\r' && after != '\n' && after != EOF) {
        return Fail(line_, "a closing quote must be followed by a comma or the end of the line");
      }
    } else {
      // Unquoted: runs to the next comma or line end; copy it in stretches.
      for (;;) {
        if (c == ',' || c == '\r' || c == '\n' || c == EOF) break;
        if (c == '"') return Fail(line_, "a quote inside an unquoted field (quote the whole field)");
        field += static_cast<char>(c);
        // Copies up to the next special character or the buffer's end; in the latter case Get
        // refills the buffer and the loop goes on.
        const char* stretch = pos_;
        while (stretch != end_ && *stretch != ',' && *stretch != '\r' && *stretch != '\n' &&
               *stretch != '"') {
          ++stretch;
        }
        field.append(pos_, stretch);
        pos_ = stretch;
        c = Get();
      }
      after = c;
    }

    if (!IsValidUtf8(field)) return Fail(line_, "a field is not valid UTF-8");
    if (after == ',') continue;
    if (after == '\r' && Peek() == '\n') Get();
    if (after != EOF) ++line_;
    // A failed read looks like the end of the input to Get, so only ferror tells a cut-off last
    // field from a complete one.
    if (after == EOF && std::ferror(in_)) return Fail(line_, "the input could not be read");
    fields.resize(count);
    return Status::Record;
  }
}

void AppendCsvField(std::string& out, std::string_view field) {
  bool quote = !field.empty() && (field.front() == ' ' || field.back() == ' ');
  for (std::size_t i = 0; i < field.size() && !quote; ++i) {
    const char c = field[i];
    quote = c == ',' || c == '"' || c == '\r' || c == '\n';
  }
  if (!quote) {
    out += field;
    return;
  }
  out += '"';
  for (char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void AppendCsvRecord(std::string& out, const std::vector<std::string_view>& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i != 0) out += ',';
    AppendCsvField(out, fields[i]);
  }
  out += "\r\n";
}

bool IsValidUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p != end) {
    const unsigned char b = *p;
    if (b < 0x80) {
      ++p;
      continue;
    }
    int more;
    std::uint32_t code;
    if (b >= 0xC2 && b <= 0xDF) {
      more = 1, code = b & 0x1Fu;
    } else if (b >= 0xE0 && b <= 0xEF) {
      more = 2, code = b & 0x0Fu;
    } else if (b >= 0xF0 && b <= 0xF4) {
      more = 3, code = b & 0x07u;
    } else {
      return false;  // a continuation byte, an overlong lead (C0, C1) or beyond F4
    }
    // The lead byte itself counts too: E4 needs two more, and with only one after it 2 <= 2
    // refuses the text, so p[i] stays inside it.
    if (end - p <= more) return false;
    for (int i = 1; i <= more; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
      code = (code << 6) | (p[i] & 0x3Fu);
    }
    // Two-byte overlong forms are already out through the lead range. E0 80 80 decodes to 0, below
    // 800, and ED A0 80 to D800, a surrogate.
    if ((more == 2 && code < 0x800) || (more == 3 && (code < 0x10000 || code > 0x10FFFF)) ||
        (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    p += more + 1;
  }
  return true;
}

}  // namespace orifice::cli
