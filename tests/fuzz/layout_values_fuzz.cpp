// Value texts and variable operators of layout files: each line is a value
// text, then an operator text applied to a variable whose name is the line's
// first byte. Numbers (not variables) must read as atof reads them and print as "%f" does;
// the variable table must stay sorted and within its 256 slots.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/Hash.h"
#include "engine/layout/Layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string input(reinterpret_cast<const char*>(data), size);
    QM::Layout layout(nullptr, nullptr, nullptr);
    layout.step = 0.016f;
    QM::Layout_Values values;
    size_t start = 0;
    while (start <= input.size()) {
        size_t end = input.find('\n', start);
        if (end == std::string::npos)
            end = input.size();
        std::string line = input.substr(start, end - start);
        start = end + 1;
        const char* text = line.c_str();

        double expected = std::strtod(text, nullptr);
        double got = QM::ReadLayoutNumber(text);
        if (!(std::isnan(expected) && std::isnan(got)) && std::memcmp(&expected, &got, sizeof got) != 0)
            __builtin_trap();

        QM::SetFromString(values.position, text);
        QM::SetFromString(values.alpha, text);
        QM::ColorFromString(values.color, text);
        values.set_mask = 0xFFFFu;
        values.UpdateVariableValues(&layout);

        char name[2] = {line.empty() ? 'x' : line[0], 0};
        layout.SetVariable(QM::GenerateHashFromString(name), QM::TString(text), (line.size() & 1) != 0);
        layout.FindVariable(QM::GenerateHashFromString("zero"))->value = "0";
        layout.SetVariable(QM::GenerateHashFromString("zero"), QM::TString(("+" + line).c_str()), false);
        char printed[512];
        std::snprintf(printed, sizeof printed, "%f", 0.0 + std::strtod(text, nullptr));
        if (text[0] != '$' &&
            std::strcmp(printed, layout.FindVariable(QM::GenerateHashFromString("zero"))->value.c_str()) != 0)
            __builtin_trap();
        if (end == input.size())
            break;
    }
    if (layout.variable_count > QM::layout_variable_slots)
        __builtin_trap();
    for (unsigned int i = 1; i < layout.variable_count; ++i) {
        if (layout.variables[i - 1].name_hash >= layout.variables[i].name_hash)
            __builtin_trap();
    }
    return 0;
}
