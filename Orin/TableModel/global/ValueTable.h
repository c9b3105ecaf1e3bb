#pragma once

// Lookups described as data: the answer for each listed value, a fallback for
// every other value.

#include <cstdint>
#include <initializer_list>
#include <utility>

namespace orin::model::detail {

template <class R>
struct ValueRow {
  std::initializer_list<int32_t> values;
  R result;
};

template <class R, size_t N>
R LookUp(const ValueRow<R> (&rows)[N], int32_t value, R fallback) {
  for (const auto& row : rows) {
    for (int32_t v : row.values) {
      if (v == value)
        return row.result;
    }
  }
  return fallback;
}

// The first row whose `key` member equals `value`; nullptr when none does.
template <class Row, class K, size_t N>
const Row* FindRow(const Row (&rows)[N], K Row::*key, int32_t value) {
  for (const auto& row : rows) {
    if (row.*key == value)
      return &row;
  }
  return nullptr;
}

}  // namespace orin::model::detail
