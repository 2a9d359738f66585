// A strict decoder of the files the workbook writer produces, for the tests:
// the compound document (every chain followed and checked), the BIFF records
// of its stream and the shared string table.
#ifndef VACCINAZIONI_TESTS_XLS_XLS_DECODER_H_
#define VACCINAZIONI_TESTS_XLS_XLS_DECODER_H_

#include <cstdint>
#include <string>
#include <vector>

namespace xls_decoder {

struct Stream {
  std::vector<std::string> entry_names;  // every used directory entry, root first
  std::string name;                      // the one stream
  std::string bytes;
};

// Decodes a compound document; throws std::runtime_error on any inconsistency.
Stream read_compound_document(const std::string& file_bytes);

struct Record {
  std::uint16_t number = 0;
  std::string data;
  std::size_t offset = 0;  // of the record header in the stream
};

std::vector<Record> split_records(const std::string& stream);

// The strings of an SST record and its CONTINUE records, following the BIFF8
// rules (a continued string restarts with its flags byte). Texts are UTF-8.
// Throws when a string head or a surrogate pair is split, when no string
// begins in the SST record itself, or when lengths do not add up.
// `split_strings`, when given, receives the number of strings continued in a
// following record.
std::vector<std::string> read_sst(const std::vector<Record>& records, std::size_t sst_index,
                                  std::size_t* split_strings = nullptr);

std::string read_file(const std::string& path);

// Little-endian readers over a record's data.
std::uint16_t u16(const std::string& data, std::size_t at);
std::uint32_t u32(const std::string& data, std::size_t at);
double f64(const std::string& data, std::size_t at);

// "0A 00 ..." for failure messages and expected-byte tables.
std::string hex(const std::string& bytes);
std::string unhex(const std::string& text);

}  // namespace xls_decoder

#endif  // VACCINAZIONI_TESTS_XLS_XLS_DECODER_H_
