#include "console/line_input.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "console/keyboard.h"
#include "console/line_value.h"
#include "console/program_ends.h"
#include "platform/pc_keys.h"

namespace tunario {

namespace {

constexpr std::size_t kLineLimit = 255;
constexpr std::size_t kGroupLimit = 16;  // typed-ahead characters entered together

enum class EditAction : std::uint8_t {
    Type,  // the key's byte goes into the line
    Enter,
    Backspace,
    Delete,
    Left,
    Right,
    Home,
    End,
    DeleteToEnd,
    Erase,
    WordLeft,
    WordRight,
    Tab,
    SwitchInsert,
    Ignore,  // nothing happens, silently
    Break,
    Refuse,  // the bell, nothing else
};

struct EditKey {
    EditAction action;
    bool endsInsert;  // insert mode is off after the key
};

using enum EditAction;

// Character keys below 32: most are the control twins that the PC's line
// editor gave its editing keys (Ctrl+K for Home, Ctrl+] for Left); a few are
// typed as they are.
constexpr std::array<EditKey, 32> kControlKeys{{
    {Refuse, false},        // 0: no key gives it
    {Type, false},          // Ctrl+A
    {WordLeft, true},       // Ctrl+B
    {Break, false},         // Ctrl+C
    {Type, false},          // Ctrl+D
    {DeleteToEnd, true},    // Ctrl+E
    {WordRight, true},      // Ctrl+F
    {Refuse, false},        // Ctrl+G
    {Backspace, false},     // Backspace, Ctrl+H
    {Tab, false},           // Tab, Ctrl+I
    {Ignore, true},         // Ctrl+J, Ctrl+Enter
    {Home, true},           // Ctrl+K
    {Refuse, false},        // Ctrl+L
    {Enter, true},          // Enter, Ctrl+M
    {End, true},            // Ctrl+N
    {Type, false},          // Ctrl+O
    {Type, false},          // Ctrl+P
    {Type, false},          // Ctrl+Q
    {SwitchInsert, false},  // Ctrl+R
    {Type, false},          // Ctrl+S
    {Ignore, false},        // Ctrl+T: there is no function-key label line to switch
    {Erase, true},          // Ctrl+U
    {Type, false},          // Ctrl+V
    {Type, false},          // Ctrl+W
    {Type, false},          // Ctrl+X
    {Type, false},          // Ctrl+Y
    {Type, false},          // Ctrl+Z
    {Erase, true},          // Esc
    {Right, true},          // Ctrl+Backslash
    {Left, true},           // Ctrl+]
    {Refuse, false},        // Ctrl+^
    {Refuse, false},        // Ctrl+_
}};

// The table is indexed by the byte; the named keys stand where they must.
static_assert(kControlKeys[char_key::kCtrlC].action == Break);
static_assert(kControlKeys[char_key::kBackspace].action == Backspace);
static_assert(kControlKeys[char_key::kTab].action == Tab);
static_assert(kControlKeys[char_key::kCtrlEnter].action == Ignore);
static_assert(kControlKeys[char_key::kEnter].action == Enter);
static_assert(kControlKeys[char_key::kEscape].action == Erase);

// Extended keys the editor knows, by ranges of scan codes; every other one
// is refused with the bell.
struct ExtendedKeys {
    std::uint8_t first;
    std::uint8_t last;
    EditKey editKey;
};

constexpr std::array<ExtendedKeys, 11> kExtendedKeys{{
    {scan_code::kHome, scan_code::kHome, {Home, true}},
    {scan_code::kLeft, scan_code::kLeft, {Left, true}},
    {scan_code::kRight, scan_code::kRight, {Right, true}},
    {scan_code::kEnd, scan_code::kEnd, {End, true}},
    {scan_code::kInsert, scan_code::kInsert, {SwitchInsert, false}},
    {scan_code::kDelete, scan_code::kDelete, {Delete, false}},
    {scan_code::kCtrlLeft, scan_code::kCtrlLeft, {WordLeft, true}},
    {scan_code::kCtrlRight, scan_code::kCtrlRight, {WordRight, true}},
    {scan_code::kCtrlEnd, scan_code::kCtrlEnd, {DeleteToEnd, true}},
    {scan_code::kF1, scan_code::kF10, {Ignore, false}},
    {scan_code::kF11, scan_code::kF12, {Ignore, false}},
}};

EditKey EditKeyOf(const Key& key) {
    if (!key.extended) return key.code < kControlKeys.size() ? kControlKeys[key.code] : EditKey{Type, false};
    for (const ExtendedKeys& keys : kExtendedKeys) {
        if (key.code >= keys.first && key.code <= keys.last) return keys.editKey;
    }
    return {Refuse, false};
}

bool IsWordByte(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A screen position of the edit line. Rows that scrolled off the top of the
// print window keep counting down, so the layout stays one continuous run.
struct Spot {
    int row;
    int column;
};

// One edit of one line: the text, the edit position, the mode, and where on
// the screen each character stands. Characters are laid out from the field
// start as printed text is, wrapping after column 80 and scrolling the print
// window when they pass its bottom row.
class LineEditor {
public:
    explicit LineEditor(TextConsole& console) : console_(console) {
        ConsoleState& s = console_.state;
        if (s.column > kScreenColumns) NewLine(console_);  // the field never starts on the pending position
        spots_.push_back({s.row, s.column});
    }

    // Edits until Enter and returns the text, with the cursor left where the
    // visible cursor stood.
    std::string Edit() {
        std::optional<Key> next;
        for (;;) {
            PlaceCursor(position_);
            Key key;
            if (next) {
                key = *next;
                next.reset();
            } else {
                console_.cursorShape = insert_ ? CursorShape::HalfBlock : CursorShape::Underline;
                key = TakeNextKey(console_);
                console_.cursorShape = CursorShape::Hidden;
            }
            const EditKey editKey = EditKeyOf(key);
            switch (editKey.action) {
            case Type:
                next = TypeGroup(key.code);
                break;
            case Enter:
                return text_;
            case Backspace:
                if (position_ > 0) --position_;
                DeleteAt(position_);
                break;
            case Delete:
                DeleteAt(position_);
                break;
            case Left:
                if (position_ > 0) --position_;
                break;
            case Right:
                if (position_ < text_.size()) {
                    ++position_;
                } else {
                    TypeText(" ");
                }
                break;
            case Home:
                position_ = 0;
                break;
            case End:
                position_ = text_.size();
                break;
            case DeleteToEnd:
                Cut(position_);
                break;
            case Erase:
                Cut(0);
                position_ = 0;
                break;
            case WordLeft:
                while (position_ > 0 && !IsWordByte(text_[position_ - 1])) --position_;
                while (position_ > 0 && IsWordByte(text_[position_ - 1])) --position_;
                break;
            case WordRight:
                while (position_ < text_.size() && IsWordByte(text_[position_])) ++position_;
                while (position_ < text_.size() && !IsWordByte(text_[position_])) ++position_;
                break;
            case Tab:
                TypeText(std::string(8 - position_ % 8, ' '));
                break;
            case SwitchInsert:
                insert_ = !insert_;
                break;
            case Ignore:
                break;
            case Refuse:
                Beep(console_);
                break;
            case Break:
                PlaceCursor(text_.size());
                BreakStop(console_);  // does not return
            }
            if (editKey.endsInsert) insert_ = false;
        }
    }

private:
    bool Visible(const Spot& spot) const { return spot.row >= console_.state.windowTop; }

    // Where character `index` stands (the length: just after the text). A
    // position past the last one known is found as printed text finds it.
    Spot SpotOf(std::size_t index) {
        while (spots_.size() <= index) spots_.push_back(SpotAfter(spots_.back()));
        return spots_[index];
    }

    Spot SpotAfter(const Spot& spot) {
        if (spot.column < kScreenColumns) return {spot.row, spot.column + 1};
        if (!Visible(spot)) return {spot.row + 1, 1};
        // A line end from the pending position after column 80, which scrolls
        // the print window when the row is its bottom row.
        ConsoleState& s = console_.state;
        s.row = static_cast<std::uint8_t>(spot.row);
        s.column = kScreenColumns + 1;
        NewLine(console_);
        if (s.row <= spot.row) ScrollSpots();
        return {s.row, 1};
    }

    // The window scrolled up one row: so did everything of the line on it.
    void ScrollSpots() {
        for (Spot& spot : spots_) {
            if (spot.row <= console_.state.windowBottom) --spot.row;
        }
    }

    void PlaceCursor(std::size_t index) {
        const Spot spot = SpotOf(index);
        ConsoleState& s = console_.state;
        s.row = static_cast<std::uint8_t>(Visible(spot) ? spot.row : s.windowTop);
        s.column = static_cast<std::uint8_t>(spot.column);
    }

    void WriteAt(std::size_t index, char byte) {
        const Spot spot = SpotOf(index);
        if (!Visible(spot)) return;
        console_.state.row = static_cast<std::uint8_t>(spot.row);
        console_.state.column = static_cast<std::uint8_t>(spot.column);
        PutChar(console_, static_cast<std::uint8_t>(byte));
    }

    // Writes the text again from index `first` and blanks what is left of a
    // longer old text.
    void ShowFrom(std::size_t first, std::size_t oldLength) {
        for (std::size_t i = first; i < text_.size(); ++i) WriteAt(i, text_[i]);
        for (std::size_t i = text_.size(); i < oldLength; ++i) WriteAt(i, ' ');
    }

    // Types `first` together with the typed-ahead characters waiting behind
    // it. Returns the waiting key that ended the group, if any.
    std::optional<Key> TypeGroup(std::uint8_t first) {
        std::string group(1, static_cast<char>(first));
        std::optional<Key> next;
        while (group.size() < kGroupLimit) {
            next = TakeWaitingKey(console_);
            if (!next || EditKeyOf(*next).action != Type) break;
            group += static_cast<char>(next->code);
            next.reset();
        }
        TypeText(group);
        return next;
    }

    // Places `chars` at the edit position, all of them or, with the bell,
    // none when the line would pass its limit.
    void TypeText(const std::string& chars) {
        const std::size_t oldLength = text_.size();
        const std::size_t newLength =
            insert_ ? oldLength + chars.size() : std::max(oldLength, position_ + chars.size());
        if (newLength > kLineLimit) {
            Beep(console_);
            return;
        }
        if (insert_) {
            text_.insert(position_, chars);
        } else {
            text_.replace(position_, chars.size(), chars);
        }
        ShowFrom(position_, oldLength);
        position_ += chars.size();
    }

    void DeleteAt(std::size_t index) {
        if (index >= text_.size()) return;
        text_.erase(index, 1);
        ShowFrom(index, text_.size() + 1);
    }

    void Cut(std::size_t from) {
        const std::size_t oldLength = text_.size();
        text_.erase(from);
        ShowFrom(from, oldLength);
    }

    TextConsole& console_;
    std::string text_;
    std::size_t position_ = 0;
    bool insert_ = false;
    std::vector<Spot> spots_;  // spots_[0] is the field start
};

}  // namespace

std::string ReadLine(TextConsole& console, std::string_view prompt) {
    for (;;) {
        // Byte by byte, without the item rule: the PC's line input wrote its
        // prompt so, and a long prompt near the row's end is split, not moved.
        for (char c : prompt) PutChar(console, static_cast<std::uint8_t>(c));
        const std::string line = LineEditor(console).Edit();
        NewLine(console);  // from the row of the visible cursor
        if (std::optional<std::string> value = LineValue(line)) {
            Flush(console);  // the visible cursor goes now, not at the next key wait after a search
            return *std::move(value);
        }
        NewLine(console);
        PrintText(console, "Redo from start", true);
    }
}

}  // namespace tunario
