#pragma once
// Results in tests: what a failed one says, for the message of an assertion, and an assertion
// on success that prints the error.
//
//   auto map = OpenMapFiles(path);
//   ASSERT_TRUE(map) << test::ErrorText(map);
//   ASSERT_TRUE(test::Ok(store.LoadCommonData()));

#include <gtest/gtest.h>

#include <string>

#include "core/error.h"

namespace vantor::test {

template <typename T>
std::string ErrorText(const Result<T>& result) {
  return result ? std::string() : result.error().message();
}

template <typename T>
::testing::AssertionResult Ok(const Result<T>& result) {
  if (result) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << result.error().message();
}

}  // namespace vantor::test
