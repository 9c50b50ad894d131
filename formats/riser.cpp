// SPDX-License-Identifier: MIT
#include "formats/riser.hpp"

#include <algorithm>
#include <cerrno>
#include <initializer_list>
#include <new>
#include <utility>

#include "formats/csv.hpp"
#include "formats/json_text.hpp"
#include "formats/messages.hpp"
#include "formats/outcome_output.hpp"

namespace orifice::formats {
namespace {

std::string_view Trimmed(std::string_view name) {
  while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return name;
}

// What the walk adds to each CSV record, after the file's columns.
constexpr std::string_view kWalkColumns[] = {"rise_m",
                                             "friction_mpa",
                                             "local_mpa",
                                             "pressure_mpa",
                                             "need",
                                             "head_m",
                                             "device",
                                             "bore_mm",
                                             "dk_mm",
                                             "velocity_ms",
                                             "restrictor_mm",
                                             "restrictor_dg_mm",
                                             "restrictor_velocity_ms",
                                             "restrictor_length_m",
                                             "outcome",
                                             "message",
                                             "notes"};

// The notes and the way out's sentences, in that order.
std::vector<std::string> NotesOf(const RiserOutlet& o) {
  std::vector<std::string> all = o.notes;
  all.insert(all.end(), o.wayOut.sentences.begin(), o.wayOut.sentences.end());
  return all;
}

bool Reduced(const RiserOutlet& o) {
  return o.need == OutletNeed::Reduce;
}

}  // namespace

std::optional<RiserColumns> FindRiserColumns(const std::vector<std::string>& header, std::string& problem) {
  static constexpr std::string_view kNames[] = {"elevation", "size", "inner", "flow"};
  std::size_t at[4] = {};
  bool seen[4] = {};
  RiserColumns columns;
  columns.count = header.size();
  for (std::size_t column = 0; column < header.size(); ++column) {
    const std::string_view name = Trimmed(header[column]);
    if (!columns.floor && (name == "楼层" || name == "floor")) columns.floor = column;
    for (std::size_t k = 0; k < 4; ++k) {
      if (name != kNames[k]) continue;
      if (seen[k]) {
        problem = "the header names the column " + std::string(kNames[k]) + " twice";
        return std::nullopt;
      }
      seen[k] = true;
      at[k] = column;
    }
  }
  for (std::size_t k = 0; k < 4; ++k) {
    if (!seen[k]) {
      problem = "the header has no column " + std::string(kNames[k]) +
                " (a riser file needs elevation, size, inner and flow, in any order)";
      return std::nullopt;
    }
  }
  columns.elevation = at[0];
  columns.size = at[1];
  columns.inner = at[2];
  columns.flow = at[3];
  return columns;
}

std::string RiserCsv(const RiserRun& run, const RiserOptions& options) {
  std::string out;
  if (options.bom) out += "\xEF\xBB\xBF";
  std::vector<std::string_view> record(run.header.begin(), run.header.end());
  record.insert(record.end(), std::begin(kWalkColumns), std::end(kWalkColumns));
  if (options.fireCodes) record.emplace_back("fire_codes");
  AppendCsvRecord(out, record);
  for (const RiserRow& row : run.rows) {
    const RiserOutlet& o = row.outlet;
    const bool reduced = Reduced(o);
    const bool report = reduced && o.plate.kind == CalcOutcome::Report;
    const std::string notes = JoinedFireCodes(NotesOf(o));
    const std::string fireCodes = JoinedFireCodes(o.fireCodes);
    record.assign(row.fields.begin(), row.fields.end());
    for (const std::string_view field :
         {std::string_view(o.riseText), std::string_view(o.frictionText), std::string_view(o.localText),
          std::string_view(o.pressureText), std::string_view(OutletNeedName(o.need)),
          std::string_view(o.headText), std::string_view(OutletDeviceName(o.device)),
          report ? std::string_view(o.plate.boreMm) : std::string_view(),
          report ? std::string_view(o.plate.calculationBoreMm) : std::string_view(),
          report ? std::string_view(o.plate.velocity) : std::string_view(),
          std::string_view(o.wayOut.diameterMm), std::string_view(o.wayOut.calculationDiameterMm),
          std::string_view(o.wayOut.velocity), std::string_view(o.wayOut.lengthM),
          reduced ? std::string_view(OutcomeKindName(o.plate.kind)) : std::string_view(),
          reduced ? o.plate.message : std::string_view(), std::string_view(notes)}) {
      record.push_back(field);
    }
    if (options.fireCodes) record.emplace_back(fireCodes);
    AppendCsvRecord(out, record);
  }
  return out;
}

std::string RiserJson(const RiserRun& run, const RiserOptions& options) {
  std::string out;
  if (options.bom) out += "\xEF\xBB\xBF";
  const char* const lineEnd = options.bom ? "\r\n" : "\n";
  const auto key = [&out](std::string_view name, std::string_view value) {
    out += ",\"";
    out += name;
    out += "\":";
    AppendJsonString(out, value);
  };
  for (const RiserRow& row : run.rows) {
    const RiserOutlet& o = row.outlet;
    const bool reduced = Reduced(o);
    const bool report = reduced && o.plate.kind == CalcOutcome::Report;
    out += "{\"row\":";
    out += std::to_string(row.number);
    out += ",\"line\":";
    out += std::to_string(row.line);
    out += ",\"columns\":{";
    for (std::size_t i = 0; i < run.header.size(); ++i) {
      if (i > 0) out += ',';
      AppendJsonString(out, run.header[i]);
      out += ':';
      AppendJsonString(out, row.fields[i]);
    }
    out += '}';
    key("riseM", o.riseText);
    key("frictionMPa", o.frictionText);
    key("localMPa", o.localText);
    key("pressureMPa", o.pressureText);
    key("need", OutletNeedName(o.need));
    key("headM", o.headText);
    key("device", OutletDeviceName(o.device));
    key("boreMm", report ? std::string_view(o.plate.boreMm) : std::string_view());
    key("dkMm", report ? std::string_view(o.plate.calculationBoreMm) : std::string_view());
    key("velocityMs", report ? std::string_view(o.plate.velocity) : std::string_view());
    key("restrictorMm", o.wayOut.diameterMm);
    key("restrictorDgMm", o.wayOut.calculationDiameterMm);
    key("restrictorVelocityMs", o.wayOut.velocity);
    key("restrictorLengthM", o.wayOut.lengthM);
    key("outcome", reduced ? std::string_view(OutcomeKindName(o.plate.kind)) : std::string_view());
    key("message", reduced ? o.plate.message : std::string_view());
    key("reportText",
        report ? CodeOutcomeOf(CalcPage::Bore, o.PlateTexts(), o.plate).reportText : std::string());
    out += ",\"notes\":";
    AppendJsonStringArray(out, NotesOf(o));
    if (options.fireCodes) {
      out += ",\"fireCodes\":";
      AppendJsonStringArray(out, o.fireCodes);
    }
    out += '}';
    out += lineEnd;
  }
  return out;
}

namespace {

// One whole read of a riser file into a run; an empty answer when it was
// read, else what was wrong ("line 5: ...").
class RiserReading {
 public:
  RiserReading(CsvReader& reader, const RiserOptions& options, RiserRun& run)
      : reader_(reader), options_(options), run_(run) {}

  std::string Read() {
    std::vector<std::string> fields;
    switch (reader_.Next(fields)) {
      case CsvReader::Status::Error:
        return reader_.error();
      case CsvReader::Status::End:
        return "line 1: the header row elevation,size,inner,flow is missing";
      case CsvReader::Status::Record:
        break;
    }
    std::string problem;
    const std::optional<RiserColumns> columns = FindRiserColumns(fields, problem);
    if (!columns) return "line " + std::to_string(reader_.recordLine()) + ": " + problem;
    run_.columns = *columns;
    run_.header = fields;
    reader_.LimitFields(columns->count);
    std::size_t bytes = 0;
    for (;;) {
      switch (reader_.Next(fields)) {
        case CsvReader::Status::Error:
          if (reader_.fault() == CsvReader::Fault::TooManyFields) {
            return LineText() + "expected " + std::to_string(columns->count) +
                   " fields (one for each column of the header), found more";
          }
          return reader_.error();
        case CsvReader::Status::End:
          return {};
        case CsvReader::Status::Record:
          break;
      }
      if (fields.size() != columns->count) {
        return LineText() + "expected " + std::to_string(columns->count) +
               " fields (one for each column of the header), found " + std::to_string(fields.size());
      }
      if (run_.rows.size() == kMaxRiserOutlets) {
        return LineText() + "a riser file holds at most " + std::to_string(kMaxRiserOutlets) +
               " outlets (split the file)";
      }
      for (const std::string& field : fields) bytes += field.size();
      if (bytes > kMaxRiserFieldBytes) {
        return LineText() + "a riser file holds at most " + std::to_string(kMaxRiserFieldBytes >> 20) +
               " MiB of fields (shorten its own columns)";
      }
      const OutletTexts texts{fields[columns->elevation], fields[columns->size], fields[columns->inner],
                              fields[columns->flow]};
      if (!CheckOutletTexts(texts, run_.settings, options_.separator, problem)) return LineText() + problem;
      RiserRow row;
      row.number = run_.rows.size() + 1;
      row.line = reader_.recordLine();
      row.fields = fields;
      run_.rows.push_back(std::move(row));
    }
  }

 private:
  std::string LineText() const { return "line " + std::to_string(reader_.recordLine()) + ": "; }

  CsvReader& reader_;
  const RiserOptions& options_;
  RiserRun& run_;
};

// Writes all of `text`; false when the output failed.
bool WriteAll(std::FILE* out, std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t wrote = std::fwrite(text.data() + at, 1, text.size() - at, out);
    at += wrote;
    if (wrote == 0) {
      if (errno == EINTR && !BatchStopRequested()) {
        std::clearerr(out);
        continue;
      }
      return false;
    }
  }
  return std::fflush(out) == 0;
}

// The rows from the highest outlet down, those of one elevation in the
// file's order. (The order is found on indexes and the rows moved once.)
void SortFromTheTop(std::vector<RiserRow>& rows) {
  std::vector<std::size_t> order(rows.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::stable_sort(order.begin(), order.end(), [&rows](std::size_t a, std::size_t b) {
    return rows[a].outlet.elevation > rows[b].outlet.elevation;
  });
  std::vector<RiserRow> sorted;
  sorted.reserve(rows.size());
  for (const std::size_t k : order) sorted.push_back(std::move(rows[k]));
  rows = std::move(sorted);
}

// A stop signal came: said, and its status.
int Stopped(std::FILE* err, std::string_view inputName, std::size_t outlets, int signalNumber) {
  WriteMessage(err, inputName,
               "stopped by signal " + std::to_string(signalNumber) + " after reading " +
                   std::to_string(outlets) + " outlets; nothing was written");
  ClearBatchStop();
  return 128 + signalNumber;
}

}  // namespace

int RunRiser(std::FILE* in, std::string_view inputName, std::FILE* out, std::FILE* err,
             const RiserOptions& options) noexcept {
  const auto refuse = [&](const std::string& what) {
    WriteMessage(err, inputName, what);
    return kExitUsage;
  };
  try {
    RiserRun run;
    RiserField field = RiserField::Supply;
    std::string problem;
    const std::optional<RiserSettings> settings =
        ReadRiserSettings(options.riser, options.separator, field, problem);
    if (!settings) {
      WriteMessage(err, {},
                   std::string(RiserFieldOption(field)) + " (" + RiserFieldLabel(field) + ") " + problem);
      return kExitUsage;
    }
    run.settings = *settings;
    CsvReader reader(in, {kMaxBatchColumns, kMaxBatchFieldBytes}, options.encoding);
    const std::string readProblem = RiserReading(reader, options, run).Read();
    if (options.encodingRead != nullptr)
      *options.encodingRead = {reader.encoding(), reader.encodingGuessed()};
    if (const int signalNumber = BatchStopSignal(); signalNumber != 0) {
      return Stopped(err, inputName, run.rows.size(), signalNumber);
    }
    if (!readProblem.empty()) return refuse(readProblem);
    if (reader.encodingGuessed()) {
      const bool utf8 = reader.encoding() == InputEncoding::Utf8;
      WriteMessage(
          err, inputName,
          std::string("warning: too little Chinese text to tell UTF-8 from GB18030 for certain; read as ") +
              (utf8 ? "UTF-8" : "GB18030") + ": if the text looks wrong, give --encoding " +
              (utf8 ? "gb18030" : "utf-8"));
    }
    for (RiserRow& row : run.rows) {
      const OutletTexts texts{row.fields[run.columns.elevation], row.fields[run.columns.size],
                              row.fields[run.columns.inner], row.fields[run.columns.flow]};
      row.outlet = WalkOutlet(run.settings, texts, options.fireCodes, options.separator);
    }
    SortFromTheTop(run.rows);
    const std::string text = options.sheet  ? RiserSheet(run, options)
                             : options.json ? RiserJson(run, options)
                                            : RiserCsv(run, options);
    if (const int signalNumber = BatchStopSignal(); signalNumber != 0) {
      return Stopped(err, inputName, run.rows.size(), signalNumber);
    }
    if (!WriteAll(out, text)) {
      WriteMessage(err, {}, "the results could not be written");
      return kExitUsage;
    }
    return 0;
  } catch (const std::bad_alloc&) {
    WriteMessage(err, inputName, "out of memory");
    return kExitUsage;
  }
}

}  // namespace orifice::formats
