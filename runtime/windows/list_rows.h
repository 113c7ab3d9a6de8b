#pragma once
// The rows a list shows: a queue that the procedure owns and binds to its
// list when it creates the window. Rows are numbered from 1. The list takes
// the rows as they are at each redisplay.
//
//   rt::Queue<Row> queue;             // Row has std::string column(int) const
//   rt::Window window(definition, {{LIST, &queue}});
//   queue.append(row); window.display();

#include <deque>
#include <string>

namespace rt {

class ListRows {
public:
    virtual ~ListRows() = default;
    virtual int records() const = 0;
    // The text of one cell; row and column from 1.
    virtual std::string cell(int row, int column) const = 0;
};

template <class Row>
class Queue : public ListRows {
public:
    int records() const override { return static_cast<int>(rows_.size()); }
    std::string cell(int row, int column) const override { return get(row).column(column); }

    const Row& get(int row) const { return rows_.at(static_cast<size_t>(row - 1)); }
    void append(const Row& row) { rows_.push_back(row); }
    void prepend(const Row& row) { rows_.push_front(row); }
    void removeFirst() { rows_.pop_front(); }
    void removeLast() { rows_.pop_back(); }
    void clear() { rows_.clear(); }

private:
    std::deque<Row> rows_;
};

} // namespace rt
