#include "rows.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace db {

namespace {

// A full scan is hundreds of megabytes of fields, and fresh memory costs a page fault
// for every 4 kB touched: a large part of the scan, on a virtual machine as much as
// the driver's own work. A chunk this large is mapped on its own and asks for
// transparent huge pages, one fault for every 2 MB.
constexpr size_t HugeChunkBytes = size_t(4) << 20;

#if defined(__linux__) && defined(MADV_HUGEPAGE)
/// Large chunks a recordset gave back, kept mapped for the next one of the same size: a
/// second scan then writes into pages already there instead of faulting in and zeroing
/// hundreds of megabytes afresh. The kernel may take a kept chunk's pages back when it
/// runs short (MADV_FREE); one it took is zeroed again on reuse, as a new one would be.
class KeptChunks
{
public:
    void *take(size_t bytes)
    {
        const std::lock_guard lock(m_mutex);
        for (size_t i = 0; i < m_chunks.size(); ++i) {
            if (m_chunks[i].second == bytes) {
                void *p = m_chunks[i].first;
                m_chunks.erase(m_chunks.begin() + std::ptrdiff_t(i));
                m_bytes -= bytes;
                return p;
            }
        }
        return nullptr;
    }
    /// Keeps a chunk, or unmaps it when the kept ones would pass the cap.
    void give(void *p, size_t bytes)
    {
        {
            const std::lock_guard lock(m_mutex);
            if (m_bytes + bytes <= MaxBytes) {
#if defined(MADV_FREE)
                madvise(p, bytes, MADV_FREE);
#endif
                m_chunks.emplace_back(p, bytes);
                m_bytes += bytes;
                return;
            }
        }
        munmap(p, bytes);
    }

private:
    /// About the chunks of one full scan of the largest table.
    static constexpr size_t MaxBytes = size_t(512) << 20;
    std::mutex m_mutex;
    std::vector<std::pair<void *, size_t>> m_chunks;
    size_t m_bytes = 0;
};

KeptChunks &keptChunks()
{
    // Never destroyed: a recordset may outlive static destruction.
    static KeptChunks *kept = new KeptChunks;
    return *kept;
}
#endif

Value *allocateFields(size_t count)
{
    const size_t bytes = count * sizeof(Value);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (bytes >= HugeChunkBytes) {
        if (void *kept = keptChunks().take(bytes))
            return static_cast<Value *>(kept);
        void *p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        madvise(p, bytes, MADV_HUGEPAGE); // only advice: without it the pages are small
        return static_cast<Value *>(p);
    }
#endif
    return static_cast<Value *>(::operator new(bytes));
}

void freeFields(Value *p, size_t count) noexcept
{
    const size_t bytes = count * sizeof(Value);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (bytes >= HugeChunkBytes) {
        keptChunks().give(p, bytes);
        return;
    }
#endif
    ::operator delete(p);
}

} // namespace

const Value &RowView::at(size_t i) const
{
    if (i >= m_count)
        throw std::out_of_range("RowView::at: no such field");
    return m_first[i];
}

RowList::RowList(size_t columns, const std::vector<std::vector<Value>> &rows) : RowList(columns)
{
    if (columns == 0) {
        m_rows = rows.size();
        return;
    }
    for (const std::vector<Value> &row : rows)
        for (size_t c = 0; c < columns; ++c)
            add(c < row.size() ? row[c] : Value());
}

RowList::RowList(const RowList &other) : RowList(other.m_columns)
{
    if (m_columns == 0) {
        m_rows = other.m_rows;
        return;
    }
    for (const RowView row : other)
        for (const Value &v : row)
            add(v);
}

RowList::RowList(RowList &&other) noexcept
    : m_columns(other.m_columns), m_rows(other.m_rows), m_inRow(other.m_inRow), m_chunks(std::move(other.m_chunks)),
      m_next(other.m_next), m_end(other.m_end)
{
    other.m_chunks.clear();
    other.m_rows = other.m_inRow = 0;
    other.m_next = other.m_end = nullptr;
}

RowList &RowList::operator=(RowList other) noexcept
{
    std::swap(m_columns, other.m_columns);
    std::swap(m_rows, other.m_rows);
    std::swap(m_inRow, other.m_inRow);
    std::swap(m_chunks, other.m_chunks);
    std::swap(m_next, other.m_next);
    std::swap(m_end, other.m_end);
    return *this;
}

RowView RowList::at(size_t row) const
{
    if (row >= m_rows)
        throw std::out_of_range("RowList::at: no such row");
    return (*this)[row];
}

void RowList::clear() noexcept
{
    size_t left = m_rows * m_columns + m_inRow; // the fields stored
    for (size_t k = 0; k < m_chunks.size(); ++k) {
        const size_t count = chunkRows(k) * m_columns;
        std::destroy_n(m_chunks[k], std::min(left, count));
        left -= std::min(left, count);
        freeFields(m_chunks[k], count);
    }
    m_chunks.clear();
    m_rows = 0;
    m_inRow = 0;
    m_next = m_end = nullptr;
}

void RowList::addChunk()
{
    const size_t count = chunkRows(m_chunks.size()) * m_columns;
    m_chunks.reserve(m_chunks.size() + 1);
    m_next = allocateFields(count);
    m_end = m_next + count;
    m_chunks.push_back(m_next);
}

} // namespace db
