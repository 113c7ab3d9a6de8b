// IMPORTADDRESSES: the file is read as it will be imported before any
// window opens; a file that is refused says why and is left alone. The
// import window shows what was recognised and lets the user change it:
// every change reads the file again with the choices made, and the preview
// shows the first addresses as the record will store them. OK closes the
// window and adds the addresses through the file services, borrowing the
// file as every procedure does; a long import shows its progress and can
// be cancelled between two transactions. A message tells how it ended.

#include "exchange/importaddresses.h"

#include "data/adr.h"
#include "data/adr_file.h"
#include "data/globals.h"
#include "definitions/importaddresses_importwindow.h"
#include "definitions/progress_windows.h"
#include "exchange/source.h"
#include "exchange/transfer.h"
#include "runtime/windows/message_box.h"
#include "runtime/windows/window.h"

#include <algorithm>
#include <array>
#include <deque>
#include <utility>

namespace exchange {

using namespace data;
using namespace defs::IMPORTADDRESSES_IMPORTWINDOW_EQUATES;

namespace {

const char* const CAPTION = "Import Addresses";

std::deque<std::string>& requests()
{
    static std::deque<std::string> waiting;
    return waiting;
}

// The field choices' texts, in the order of the definition's choices.
constexpr std::array<std::pair<Field, const char*>, 8> FIELD_TEXTS = {{
    {Field::None, "(not imported)"},
    {Field::Name, "Name"},
    {Field::Zusatz, "Zusatz"},
    {Field::Strasse, "Strasse"},
    {Field::Plz, "PLZ"},
    {Field::Ort, "Ort"},
    {Field::FirstName, "Vorname"},
    {Field::LastName, "Nachname"},
}};

constexpr std::array<std::pair<char, const char*>, 3> SEPARATOR_TEXTS = {{
    {',', "Comma"},
    {';', "Semicolon"},
    {'\t', "Tab"},
}};

// A choice's text for a value, and back; the first entry where none fits.
template <class Value, size_t N>
std::string textOf(const std::array<std::pair<Value, const char*>, N>& texts, Value value)
{
    for (const auto& [v, text] : texts)
        if (v == value)
            return text;
    return texts.front().second;
}

template <class Value, size_t N>
Value valueOf(const std::array<std::pair<Value, const char*>, N>& texts, const std::string& text)
{
    for (const auto& [value, t] : texts)
        if (text == t)
            return value;
    return texts.front().first;
}

std::string fieldText(Field field)
{
    return textOf(FIELD_TEXTS, field);
}

std::string counted(long n, const std::string& one, const std::string& many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

struct ColumnRow {
    std::string number;
    std::string first; // the heading, or the first row's value
    std::string field;
    std::string column(int column) const { return column == 1 ? number : column == 2 ? first : field; }
};

// An address as the record stores it, and which of its fields that cuts.
struct PreviewRow {
    std::string cut;
    AdrRecord record;
    std::string column(int column) const
    {
        switch (column) {
        case 1: return cut;
        case 2: return record.NAME.clip();
        case 3: return record.ZUSATZ.clip();
        case 4: return record.STRASSE.clip();
        case 5: return record.PLZ.clip();
        default: return record.ORT.clip();
        }
    }
};

PreviewRow previewOf(const Address& address)
{
    PreviewRow row;
    row.record.NAME = address.name;
    row.record.ZUSATZ = address.zusatz;
    row.record.STRASSE = address.strasse;
    row.record.PLZ = address.plz;
    row.record.ORT = address.ort;
    const std::pair<const rt::FixedText*, const std::string*> fields[] = {
        {&row.record.NAME, &address.name},       {&row.record.ZUSATZ, &address.zusatz},
        {&row.record.STRASSE, &address.strasse}, {&row.record.PLZ, &address.plz},
        {&row.record.ORT, &address.ort},
    };
    const char* const names[] = {"Name", "Zusatz", "Strasse", "PLZ", "Ort"};
    for (size_t i = 0; i < std::size(fields); ++i) {
        if (fields[i].first->clip() == *fields[i].second)
            continue;
        if (!row.cut.empty())
            row.cut += ", ";
        row.cut += names[i];
    }
    return row;
}

// Which rows of a longer list its control shows, and which one is chosen.
// The list reports the user's keys and scrolling; the chosen row moves as
// in the browse, and the rows shown follow it.
class Scrolled {
public:
    void reset() { first_ = chosen_ = 0; }
    int chosen() const { return chosen_; }

    // Whether the current event was one of the list's.
    bool follow(rt::Window& window, int list, int total)
    {
        const int visible = std::max(window.getInt(list, rt::Property::VisibleRows), 1);
        switch (window.event()) {
        case rt::Event::NewSelection: chosen_ = first_ + window.selectedRow(list) - 1; break;
        case rt::Event::ScrollUp: --chosen_; break;
        case rt::Event::ScrollDown: ++chosen_; break;
        case rt::Event::PageUp: chosen_ -= visible; first_ -= visible; break;
        case rt::Event::PageDown: chosen_ += visible; first_ += visible; break;
        case rt::Event::ScrollTop: chosen_ = 0; break;
        case rt::Event::ScrollBottom: chosen_ = total - 1; break;
        case rt::Event::ScrollDrag:
            chosen_ = (total - 1) * window.getInt(list, rt::Property::Thumb) / 100;
            first_ = chosen_;
            break;
        default: return false;
        }
        fit(total, visible);
        return true;
    }

    // Refills the queue with the rows shown, selects the chosen one and
    // sets the thumb.
    template <class Row, class Make>
    void show(rt::Window& window, int list, rt::Queue<Row>& queue, int total, Make make)
    {
        const int visible = std::max(window.getInt(list, rt::Property::VisibleRows), 1);
        fit(total, visible);
        queue.clear();
        for (int index = first_; index < total && index < first_ + visible; ++index)
            queue.append(make(index));
        window.select(list, total == 0 ? 0 : chosen_ - first_ + 1);
        const int last = std::max(total - visible, 0);
        window.set(list, rt::Property::Thumb, last == 0 ? 0 : first_ * 100 / last);
    }

private:
    void fit(int total, int visible)
    {
        chosen_ = std::clamp(chosen_, 0, std::max(total - 1, 0));
        first_ = std::clamp(first_, chosen_ - visible + 1, chosen_);
        first_ = std::clamp(first_, 0, std::max(total - visible, 0));
    }

    int first_ = 0;
    int chosen_ = 0;
};

// The import window with what it shows, and the file as read with the
// choices made so far.
struct ImportWindow {
    ImportWindow(std::string path_, std::string bytes_, Source source_)
        : path(std::move(path_)), bytes(std::move(bytes_)), source(std::move(source_))
    {
    }

    std::string path;
    std::string bytes;
    SourceChoices choices;
    Source source;
    std::string problem; // why the file does not read with the choices made

    rt::Text<255> fileLine;
    rt::Text<20> encoding;
    rt::Text<20> separator;
    std::int32_t headerRow = 0;
    rt::Text<20> field;
    std::int32_t skipExisting = 0;
    rt::Text<160> countLine;
    rt::Queue<ColumnRow> columns;
    rt::Queue<PreviewRow> preview;
    Scrolled columnsAt;
    Scrolled previewAt;

    rt::Window window{defs::IMPORTADDRESSES_IMPORTWINDOW,
                      {{FILENAME, &fileLine},
                       {ENCODING, &encoding},
                       {SEPARATOR, &separator},
                       {HEADERROW, &headerRow},
                       {COLUMNS, &columns},
                       {FIELD, &field},
                       {PREVIEW, &preview},
                       {SKIPEXISTING, &skipExisting},
                       {COUNT, &countLine}}};

    bool readable() const { return problem.empty(); }
    bool csv() const { return source.format == Format::Csv; }
    // The mapping as the user has it: chosen, else recognised.
    Mapping mapping() const { return choices.mapping ? *choices.mapping : source.mapping; }

    // The columns the file has; the mapping's own where it has no rows.
    int columnCount() const
    {
        size_t count = 0;
        for (const auto& row : source.rows)
            count = std::max(count, row.size());
        return static_cast<int>(source.rows.empty() ? mapping().columns.size() : count);
    }

    void read()
    {
        try {
            source = readSource(bytes, choices);
            problem.clear();
        } catch (const RefusedFile& refused) {
            problem = refused.message;
        }
    }

    void showColumns()
    {
        const Mapping shown = mapping();
        columnsAt.show(window, COLUMNS, columns, csv() ? columnCount() : 0, [&](int index) {
            const size_t column = static_cast<size_t>(index);
            ColumnRow row;
            row.number = std::to_string(index + 1);
            if (!source.rows.empty() && column < source.rows.front().size())
                row.first = oneLine(source.rows.front()[column]);
            row.field = fieldText(column < shown.columns.size() ? shown.columns[column] : Field::None);
            return row;
        });
        const size_t chosen = static_cast<size_t>(columnsAt.chosen());
        field = fieldText(chosen < shown.columns.size() ? shown.columns[chosen] : Field::None);
    }

    void showPreview()
    {
        const int total = readable() ? static_cast<int>(source.addresses.size()) : 0;
        previewAt.show(window, PREVIEW, preview, total,
                       [&](int index) { return previewOf(source.addresses[static_cast<size_t>(index)]); });
    }

    void showCount()
    {
        if (!readable()) {
            countLine = problem;
            return;
        }
        long cut = 0;
        for (const auto& address : source.addresses)
            cut += wouldBeCut(address) ? 1 : 0;
        std::string line = counted(static_cast<long>(source.addresses.size()), "address", "addresses") + " to import";
        if (cut > 0)
            line += ", " + std::to_string(cut) + " with a field cut (marked in the preview)";
        if (source.nameless > 0)
            line += "; " + counted(source.nameless, "entry", "entries") + " without a name left out";
        countLine = line + ".";
    }

    // Everything the window shows, from the file as read now.
    void showAll()
    {
        fileLine = "File: " + path + (csv() ? "  (CSV)" : "  (vCard)");
        // What the user chose stays shown even when the file does not read with it.
        encoding = encodingName(choices.encoding.value_or(source.encoding));
        separator = textOf(SEPARATOR_TEXTS, choices.separator.value_or(source.separator));
        headerRow = mapping().headerRow ? 1 : 0;
        for (int equate : {SEPARATOR_PROMPT, SEPARATOR, HEADERROW, COLUMNS_PROMPT, COLUMNS, FIELD_PROMPT, FIELD})
            window.set(equate, rt::Property::Disabled, csv() ? 0 : 1);
        window.set(OK, rt::Property::Disabled, readable() ? 0 : 1);
        showColumns();
        showPreview();
        showCount();
        window.display();
    }

    // The user changed a choice: the file is read again with it.
    void rereadAndShow()
    {
        read();
        showAll();
    }

    void chooseField()
    {
        Mapping changed = mapping();
        const size_t chosen = static_cast<size_t>(columnsAt.chosen());
        if (changed.columns.size() <= chosen)
            changed.columns.resize(chosen + 1, Field::None);
        const Field chosenField = valueOf(FIELD_TEXTS, field.clip());
        // A field comes from one column: the column that had it gives it up.
        if (chosenField != Field::None)
            std::replace(changed.columns.begin(), changed.columns.end(), chosenField, Field::None);
        changed.columns[chosen] = chosenField;
        choices.mapping = changed;
        rereadAndShow();
    }
};

void progressShown(rt::Window& window, const Importer& importer)
{
    using namespace defs::LABELS_PROGRESSWINDOW_EQUATES;
    const long total = std::max(importer.total(), 1L);
    window.set(PROGRESS_THERMOMETER, rt::Property::Width, static_cast<int>(importer.done() * 100 / total));
    window.set(PROGRESS_PCTTEXT, rt::Property::Text,
               std::to_string(importer.done()) + " of " + std::to_string(importer.total()));
    window.display();
}

// One transaction at each timer event, until every address is done or the
// user cancels; what is committed stays. Whether the frame is closing.
rt::Task<bool> importWithProgress(Importer& importer)
{
    using namespace defs::LABELS_PROGRESSWINDOW_EQUATES;
    rt::Window window(defs::IMPORTADDRESSES_PROGRESSWINDOW);
    bool closingDown = false;
    window.open();
    window.set(PROGRESS_USERSTRING, rt::Property::Text, std::string("Importing addresses"));
    progressShown(window, importer);
    while (co_await window.accept()) {
        switch (window.event()) {
        case rt::Event::Timer:
            if (importer.finished())
                break;
            importer.step();
            progressShown(window, importer);
            if (importer.finished())
                window.post(rt::Event::CloseWindow);
            break;
        case rt::Event::Accepted:
            if (window.field() == PROGRESS_CANCEL) {
                importer.cancel();
                window.post(rt::Event::CloseWindow);
            }
            break;
        case rt::Event::CloseDown:
            closingDown = true;
            importer.cancel();
            break;
        case rt::Event::CloseWindow:
            importer.cancel(); // the close box, as Cancel; nothing once it is done
            break;
        default:
            break;
        }
    }
    window.close();
    co_return closingDown;
}

std::string outcome(const ImportResult& result)
{
    if (result.failed)
        return result.message;
    std::string text;
    if (result.cancelled)
        text = "The import was cancelled: " + counted(result.added, "address was", "addresses were") +
               " added, the rest of the file was not imported";
    else
        text = counted(result.added, "address", "addresses") + " added to the address file";
    if (result.skipped > 0)
        text += "; " + counted(result.skipped, "was", "were") + " already in the file and left out";
    if (result.cut > 0)
        text += "; " + counted(result.cut, "has", "have") + " a field cut to its width";
    return text + ".";
}

} // namespace

void requestImport(std::string path)
{
    requests().push_back(std::move(path));
}

rt::Task<> IMPORTADDRESSES()
{
    std::string path;
    if (!requests().empty()) {
        path = std::move(requests().front());
        requests().pop_front();
    }
    takeRequest(); // always a plain run
    std::int32_t ownResponse = RESPONSE_CANCELLED;

    // No window for a file that is refused.
    std::string bytes;
    Source source;
    std::string refusal;
    try {
        bytes = readFileBytes(path);
        source = readSource(bytes);
    } catch (const RefusedFile& refused) {
        refusal = refused.message;
    }
    if (!refusal.empty()) {
        co_await rt::message("Nothing was imported from " + path + ".\n\n" + refusal, CAPTION, rt::Icon::Exclamation,
                             rt::button::OK, rt::button::OK);
        GLOBALRESPONSE = published(ownResponse);
        co_return;
    }

    ImportWindow in(path, std::move(bytes), std::move(source));
    rt::Window& window = in.window;
    bool initialised = false;
    bool importAsked = false;
    window.open();
    while (co_await window.accept()) {
        switch (window.event()) {
        case rt::Event::OpenWindow:
            if (!initialised)
                in.showAll();
            window.select(ENCODING);
            break;
        case rt::Event::GainFocus:
            initialised = true;
            in.showAll();
            break;
        default:
            break;
        }
        switch (window.field()) {
        case COLUMNS:
            if (in.columnsAt.follow(window, COLUMNS, in.columnCount())) {
                in.showColumns();
                window.display();
            }
            continue;
        case PREVIEW:
            if (in.previewAt.follow(window, PREVIEW, static_cast<int>(in.source.addresses.size()))) {
                in.showPreview();
                window.display();
            }
            continue;
        default:
            break;
        }
        if (window.event() != rt::Event::Accepted)
            continue;
        switch (window.field()) {
        case ENCODING:
            in.choices.encoding = encodingByName(in.encoding.clip());
            in.rereadAndShow();
            break;
        case SEPARATOR:
            // Other columns: their fields are recognised anew.
            in.choices.separator = valueOf(SEPARATOR_TEXTS, in.separator.clip());
            in.choices.mapping.reset();
            in.columnsAt.reset();
            in.rereadAndShow();
            break;
        case HEADERROW: {
            Mapping changed = in.mapping();
            changed.headerRow = in.headerRow != 0;
            in.choices.mapping = changed;
            in.rereadAndShow();
            break;
        }
        case FIELD:
            in.chooseField();
            break;
        case OK:
            if (in.readable()) {
                importAsked = true;
                window.post(rt::Event::CloseWindow);
            }
            break;
        case CANCEL:
            window.post(rt::Event::CloseWindow);
            break;
        default:
            break;
        }
    }
    window.close();
    if (!importAsked) {
        GLOBALRESPONSE = published(ownResponse);
        co_return;
    }

    co_await borrowAdrFile();
    ImportOptions options;
    options.skipExisting = in.skipExisting != 0;
    Importer importer(in.source.addresses, options);
    bool closingDown = false;
    if (importer.total() <= ADDRESSES_PER_TRANSACTION) {
        rt::setCursor(rt::Cursor::Busy);
        while (importer.step()) {
        }
        rt::setCursor(rt::Cursor::Normal);
    } else {
        closingDown = co_await importWithProgress(importer);
    }
    ADR->clear();
    co_await giveBackAdrFile();
    const ImportResult& result = importer.result();
    if (!result.failed && !result.cancelled)
        ownResponse = RESPONSE_COMPLETED;
    if (!closingDown)
        co_await rt::message(outcome(result), CAPTION, result.failed ? rt::Icon::Exclamation : rt::Icon::None,
                             rt::button::OK, rt::button::OK);
    GLOBALRESPONSE = published(ownResponse);
}

} // namespace exchange
