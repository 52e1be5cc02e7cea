// The document's variable table and the operator language of its texts.
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "engine/core/Hash.h"
#include "engine/core/Random.h"
#include "engine/layout/Layout.h"
#include "engine/online/Leaderboard.h"
#include "engine/online/Sockets.h"

namespace QM {

namespace {

// The C library's atoi, kept within int: a text that does not start with a
// number reads as 0, one beyond the range as the nearest end of it.
int ReadInt(const char* text)
{
    long long v = std::strtoll(text, nullptr, 10);
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return int(v);
}

float ReadFloat(const char* text)
{
    return float(ReadLayoutNumber(text));
}

// Moves records without copying their texts, so that making a variable
// allocates nothing once the slots have held texts.
void SwapRecords(Layout_Variable& a, Layout_Variable& b)
{
    std::swap(a.name_hash, b.name_hash);
    std::swap(a.value, b.value);
    std::swap(a.default_value, b.default_value);
}

uint32_t HashOfName(const char* name)
{
    return GenerateHashFromString(name != nullptr ? name : "");
}

constexpr double powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// "%f" of v for |v| below 1e12, exactly as the C library prints it (the
// decimal expansion rounded half to even at six places); -1 for the rest.
// v is m * 2^-s with m below 2^53, so v * 10^6 is computed exactly in 128
// bits from two 64-bit halves and shifted down with rounding.
int FormatFixed6(double v, char* out)
{
    const double magnitude = std::fabs(v);
    if (!(magnitude < 1e12))
        return -1;
    uint64_t n = 0;
    if (magnitude != 0.0) {
        int exponent;
        double f = std::frexp(magnitude, &exponent);
        const uint64_t m = uint64_t(std::ldexp(f, 53));
        const int shift = 53 - exponent;  // at least 13 below 1e12
        const uint64_t a = (m & 0xFFFFFFFFu) * 1000000u;
        const uint64_t b = (m >> 32) * 1000000u;
        uint64_t lo = a + (b << 32);
        uint64_t hi = (b >> 32) + (lo < a ? 1 : 0);
        if (shift >= 128) {
            n = 0;  // below half a millionth
        } else {
            // q = P >> shift; the dropped bits decide the rounding.
            uint64_t q, rest_hi, rest_lo, half_hi, half_lo;
            if (shift >= 64) {
                const int s = shift - 64;
                q = s == 0 ? hi : hi >> s;
                rest_hi = s == 0 ? 0 : hi & ((uint64_t(1) << s) - 1);
                rest_lo = lo;
                half_hi = s == 0 ? 0 : uint64_t(1) << (s - 1);
                half_lo = s == 0 ? uint64_t(1) << 63 : 0;
            } else {
                q = (lo >> shift) | (hi << (64 - shift));
                rest_hi = 0;
                rest_lo = lo & ((uint64_t(1) << shift) - 1);
                half_hi = 0;
                half_lo = uint64_t(1) << (shift - 1);
            }
            const bool above = rest_hi > half_hi || (rest_hi == half_hi && rest_lo > half_lo);
            const bool tie = rest_hi == half_hi && rest_lo == half_lo;
            n = q + ((above || (tie && (q & 1) != 0)) ? 1 : 0);
        }
    }
    char digits[24];
    int count = 0;
    do {
        digits[count++] = char('0' + n % 10);
        n /= 10;
    } while (n != 0 || count < 7);
    int length = 0;
    if (std::signbit(v))
        out[length++] = '-';
    for (int i = count - 1; i >= 6; --i)
        out[length++] = digits[i];
    out[length++] = '.';
    for (int i = 5; i >= 0; --i)
        out[length++] = digits[i];
    out[length] = 0;
    return length;
}

// The text of v as "%f" writes it.
void PrintNumber(TString& text, double v)
{
    char buffer[32];
    int length = FormatFixed6(v, buffer);
    if (length < 0)
        text.Printf("%f", v);
    else
        text.Set(buffer, unsigned(length));
}

}  // namespace

double ReadLayoutNumber(const char* text)
{
    // Up to 15 significant digits and a power of ten up to 22 are exact
    // doubles, so one multiplication or division rounds as strtod does.
    // Everything else (exponents, hexadecimal, inf, nan, long numbers) is
    // left to strtod.
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    uint64_t mantissa = 0;
    int digits = 0;
    int scale = 0;
    bool any = false;
    while (*p == '0') {
        ++p;
        any = true;
    }
    if (*p == 'x' || *p == 'X')
        return std::strtod(text, nullptr);
    for (; *p >= '0' && *p <= '9'; ++p, any = true) {
        mantissa = mantissa * 10 + unsigned(*p - '0');
        ++digits;
    }
    if (*p == '.') {
        ++p;
        if (digits == 0) {
            for (; *p == '0'; ++p, any = true)
                --scale;
        }
        for (; *p >= '0' && *p <= '9'; ++p, any = true) {
            mantissa = mantissa * 10 + unsigned(*p - '0');
            ++digits;
            --scale;
        }
    }
    if (!any) {
        // No digits: a word such as inf or nan, or no number at all.
        return *p == 'i' || *p == 'I' || *p == 'n' || *p == 'N' ? std::strtod(text, nullptr) : 0.0;
    }
    if (*p == 'e' || *p == 'E' || digits > 15 || scale < -22)
        return std::strtod(text, nullptr);
    double v = double(mantissa);
    if (scale < 0)
        v /= powers_of_ten[-scale];
    return negative ? -v : v;
}

void Layout_Variable::Set(const char* name, const TString& text)
{
    name_hash = HashOfName(name);
    value = text;
}

int Layout::SearchVariable(uint32_t name_hash)
{
    if (variable_count == 0)
        return -1;
    if (variables[last_hit].name_hash == name_hash)
        return int(last_hit);
    int low = 0;
    int high = int(variable_count) - 1;
    while (low <= high) {
        int middle = low + (high - low) / 2;
        uint32_t h = variables[middle].name_hash;
        if (h == name_hash) {
            last_hit = unsigned(middle);
            return middle;
        }
        if (name_hash < h)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return -1;
}

TString& Layout::GetVariable(const char* name)
{
    return FindVariable(GenerateHashFromString(name != nullptr ? name : ""))->value;
}

void Layout::SetVariable(const char* name, int value)
{
    GetVariable(name).Printf("%d", value);
}

Layout_Variable* Layout::FindVariable(uint32_t name_hash)
{
    int found = SearchVariable(name_hash);
    if (found >= 0)
        return &variables[found];
    if (variable_count >= layout_variable_slots) {
        // The table is full: the name is refused. Its callers still get a
        // record, which lies outside the table and holds nothing.
        Layout_Variable& refused = variables[layout_variable_slots];
        refused.name_hash = name_hash;
        refused.value.Empty();
        refused.default_value.Empty();
        return &refused;
    }
    unsigned int slot = variable_count;
    while (slot > 0 && variables[slot - 1].name_hash > name_hash) {
        SwapRecords(variables[slot], variables[slot - 1]);
        --slot;
    }
    Layout_Variable& v = variables[slot];
    v.name_hash = name_hash;
    v.value.Empty();
    v.default_value.Empty();
    ++variable_count;
    last_hit = slot;
    return &v;
}

bool Layout::ExistsVariable(const char* name)
{
    return SearchVariable(HashOfName(name)) >= 0;
}

void Layout::SetVariable(uint32_t name_hash, const TString& text, bool make_default)
{
    FindVariable(name_hash);

    // The text may be a variable's own value, which making variables moves:
    // it is copied before anything is looked up.
    command = text;
    const char* t = command.c_str();
    const char op = t[0];
    const char sub = op != 0 ? t[1] : 0;

    // Where the operand starts; null for the operators that take none.
    const char* operand_text = nullptr;
    switch (op) {
    case '!': case '%': case '*': case '+': case '-': case '/': case ':':
    case '.': case '<': case '>': case '=': case '~':
        operand_text = t + 1;
        break;
    case '?':
        if (sub == '=' || sub == '_' || sub == 'l' || sub == 'r')
            operand_text = t + 2;
        break;
    default:
        operand_text = t;
        break;
    }

    // The operand is taken in full before the target changes.
    if (operand_text != nullptr) {
        if (operand_text[0] == '$')
            operand = FindVariable(HashOfName(operand_text + 1))->value;
        else
            operand.Set(operand_text);
        if (op == '?' && sub == '=')
            operand = FindVariable(HashOfName(operand.c_str()))->value;
    }
    const char* rhs = operand.c_str();

    // Taking the operand may have made variables; the target has not moved
    // away from its hash.
    Layout_Variable* target = FindVariable(name_hash);
    TString& value = target->value;
    const char* old = value.c_str();

    switch (op) {
    case '!':
        value.Printf("%d", ReadInt(rhs) == 0 ? 1 : 0);
        break;
    case '%': {
        // x % 0 is taken as x; 64 bits keep INT_MIN % -1 defined.
        long long a = ReadInt(old);
        long long b = ReadInt(rhs);
        value.Printf("%d", int(b == 0 ? a : a % b));
        break;
    }
    case '*':
        PrintNumber(value, double(ReadFloat(old)) * ReadLayoutNumber(rhs));
        break;
    case '+':
        PrintNumber(value, double(ReadFloat(old)) + ReadLayoutNumber(rhs));
        break;
    case '-':
        PrintNumber(value, double(ReadFloat(old)) - ReadLayoutNumber(rhs));
        break;
    case '/':
        PrintNumber(value, double(ReadFloat(old)) / ReadLayoutNumber(rhs));
        break;
    case ':': {
        // x : 0 is taken as 0; 64 bits keep INT_MIN : -1 defined.
        long long a = ReadInt(old);
        long long b = ReadInt(rhs);
        long long q = b == 0 ? 0 : a / b;
        value.Printf("%lld", q);
        break;
    }
    case '.':
        value.Concat(operand);
        break;
    case '<':
        if (ReadFloat(rhs) < ReadFloat(old))
            PrintNumber(value, double(ReadFloat(rhs)));
        break;
    case '>':
        if (ReadFloat(rhs) > ReadFloat(old))
            PrintNumber(value, double(ReadFloat(rhs)));
        break;
    case '=':
        value.Set(operand);
        break;
    case '~':
        PrintNumber(value, 1.0 - ReadLayoutNumber(rhs));
        break;
    case '?':
        switch (sub) {
        case '=':
            value.Set(operand);
            break;
        case '_': {
            float a = ReadFloat(old);
            PrintNumber(value, double(a + (ReadFloat(rhs) - a) * 7.0f * step));
            break;
        }
        case 'a':
            PrintNumber(value, double(step));
            break;
        case 'c': {
            float a = ReadFloat(old);
            if (a <= 0.0f)
                PrintNumber(value, 0.0);
            else if (a > 1.0f)
                PrintNumber(value, 1.0);
            break;
        }
        case 'i':
            value.Printf("%d", ReadInt(old));
            break;
        case 'l': {
            int n = ReadInt(rhs);
            value.Truncate(n < 0 ? 0u : unsigned(n));
            break;
        }
        case 'r': {
            // A range of 0 or below draws no number and gives 0.
            int n = ReadInt(rhs);
            if (n <= 0)
                value.Printf("%d", 0);
            else
                value.Printf("%d", int(BuiltInRandomGenerator.Rand() % uint32_t(n)));
            break;
        }
        case 's': {
            float a = ReadFloat(old);
            if (t[2] == 'x' || t[2] == 'y') {
                float lo = t[2] == 'x' ? visible[0] : visible[1];
                float hi = t[2] == 'x' ? visible[2] : visible[3];
                if (a <= lo)
                    a = lo;
                else if (a > hi)
                    a = hi;
            }
            PrintNumber(value, double(a));
            break;
        }
        case 't':
            PrintNumber(value, double(key_factor));
            break;
        case 'x':
        case 'y': {
            if (event_item == nullptr)
                break;
            const Layout_AnimationItem& item = *event_item;
            const bool x = sub == 'x';
            float result;
            switch (t[2]) {
            case 'l':
                result = x ? item.last_touch.x - item.current_values.final_position.x
                           : item.last_touch.y - item.current_values.final_position.y;
                break;
            case 'r':
                result = x ? item.last_touch.x + item.grab_offset.x : item.last_touch.y + item.grab_offset.y;
                break;
            case 'd':
                result = x ? item.drag_step.x : item.drag_step.y;
                break;
            default:
                result = x ? item.last_touch.x : item.last_touch.y;
                break;
            }
            PrintNumber(value, double(result));
            break;
        }
        default:
            break;
        }
        break;
    default:
        value.Set(operand);
        break;
    }

    if (make_default)
        target->default_value = target->value;
}

bool Layout::CompareVariable(uint32_t name_hash, const TString& text, LayoutIfComparism comparison)
{
    switch (comparison) {
    case LayoutIfComparism_If:
    case LayoutIfComparism_IfNot: {
        const TString& v = FindVariable(name_hash)->value;
        bool same = v.Length() == text.Length() && std::memcmp(v.c_str(), text.c_str(), v.Length()) == 0;
        return comparison == LayoutIfComparism_If ? same : !same;
    }
    case LayoutIfComparism_IfLE:
        return ReadFloat(FindVariable(name_hash)->value.c_str()) < ReadFloat(text.c_str());
    case LayoutIfComparism_IfGT:
        return ReadFloat(FindVariable(name_hash)->value.c_str()) > ReadFloat(text.c_str());
    case LayoutIfComparism_IfInternet:
        return IsInternetAvailable(nullptr);
    case LayoutIfComparism_IfNotInternet:
        return !IsInternetAvailable(nullptr);
    case LayoutIfComparism_IfOnlineScores:
        return leaderboards != nullptr && leaderboards->IsConnectedToOnlineService();
    case LayoutIfComparism_IfNotOnlineScores:
        return leaderboards == nullptr || !leaderboards->IsConnectedToOnlineService();
    default:
        return false;
    }
}

void Layout::ClearVariables()
{
    variable_count = 0;
    last_hit = 0;
    for (unsigned int i = 0; i < layout_variable_slots; ++i)
        variables[i].name_hash = 0;
}

void Layout::ResetVariables()
{
    for (unsigned int i = 0; i < variable_count; ++i)
        variables[i].value = variables[i].default_value;
}

void Layout::CopyVariablesFrom(const Layout* other)
{
    if (other == nullptr || other == this)
        return;
    variable_count = other->variable_count;
    last_hit = other->last_hit;
    for (unsigned int i = 0; i < variable_count; ++i) {
        variables[i].name_hash = other->variables[i].name_hash;
        variables[i].value = other->variables[i].value;
        variables[i].default_value = other->variables[i].default_value;
    }
    clock = other->clock;
}

void Layout::MakeCurrentVarValueDefault(const char* name)
{
    if (name == nullptr) {
        for (unsigned int i = 0; i < variable_count; ++i)
            variables[i].default_value = variables[i].value;
        return;
    }
    int found = SearchVariable(HashOfName(name));
    if (found >= 0)
        variables[found].default_value = variables[found].value;
}

TString& Layout::ReturnStringToModify(TString& text)
{
    if (text[0] == '$')
        return FindVariable(HashOfName(text.c_str() + 1))->value;
    return text;
}

const char* Layout::ReturnStringOrVarContent(const char* text)
{
    if (text != nullptr && text[0] == '$')
        return FindVariable(HashOfName(text + 1))->value.c_str();
    return text;
}

}  // namespace QM
