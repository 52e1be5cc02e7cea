// The menu fixture's data folder (tests/fixtures/layouts): its pictures,
// drawn here, its font and its catalogue, written into res.
#pragma once

#include <string>

namespace zeph_test {

// Writes the pictures, "sans.ttf" and "res.xml" into res (ending in '/');
// false when a file could not be written.
bool WriteMenuFixture(const std::string& res);

// Private volumes whose data folder (given in res) holds the menu fixture,
// read as the catalogue with pictures and fonts plugged in; false when the
// files could not be written or the catalogue not read.
bool UseMenuFixture(std::string& res);

}  // namespace zeph_test
