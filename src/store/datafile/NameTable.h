// NameTable: names (views into a file's bytes) mapped to values, compared as
// section and key names are (see ProfileText.h). The entries sit in one array
// in the order they were added, with an open-addressing index over them, so
// that building, looking up and walking 100,000 keys touches little memory.
// The index is probed linearly over a keyed hash (NameHash): with a key no
// file can know, a crafted set of names spreads like any other.
// A table of a few names has no index: it is searched in order, which costs
// at most kUnindexed comparisons and spares a file of many small sections an
// index for each.
// The first entry of a name wins; adding it again changes nothing.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "store/datafile/ProfileText.h"

namespace hetian::profile {

template <typename Value>
class NameTable {
  public:
    struct Entry {
        std::string_view name;
        Value value;
    };

    void Clear() {
        entries_.clear();
        slots_.assign(slots_.size(), Slot{});
    }

    void Reserve(size_t n) {
        entries_.reserve(n);
        if (n > kUnindexed && n * 2 > slots_.size())
            Rehash(n * 2);
    }

    // Adds the name unless it is there already; true when it was added.
    bool Add(std::string_view name, Value value) {
        if (slots_.empty() && entries_.size() < kUnindexed) {
            if (FindInOrder(name) != nullptr)
                return false;
            entries_.push_back(Entry{name, std::move(value)});
            return true;
        }
        if ((entries_.size() + 1) * 2 > slots_.size())
            Rehash(slots_.empty() ? 4 * kUnindexed : slots_.size() * 2);
        const uint32_t hash = Hash(name);
        size_t i = hash & (slots_.size() - 1);
        for (; slots_[i].entry != 0; i = (i + 1) & (slots_.size() - 1)) {
            if (slots_[i].hash == hash && SameName(entries_[slots_[i].entry - 1].name, name))
                return false;
        }
        entries_.push_back(Entry{name, std::move(value)});
        slots_[i] = Slot{hash, static_cast<uint32_t>(entries_.size())};
        return true;
    }

    const Value* Find(std::string_view name) const { return FindWithName(name, nullptr); }
    Value* Find(std::string_view name) { return FindWithName(name, nullptr); }

    // As Find; also sets *stored to the name as it was added (its spelling).
    const Value* FindWithName(std::string_view name, std::string_view* stored) const {
        const Entry* entry = Lookup(name);
        if (entry == nullptr)
            return nullptr;
        if (stored != nullptr)
            *stored = entry->name;
        return &entry->value;
    }
    Value* FindWithName(std::string_view name, std::string_view* stored) {
        return const_cast<Value*>(static_cast<const NameTable&>(*this).FindWithName(name, stored));
    }

    // The name's entry, so that it can stand for another spelling of the
    // same name and another value (a line that takes a removed one's place);
    // null when the name is not held.
    Entry* FindEntry(std::string_view name) { return const_cast<Entry*>(Lookup(name)); }

    // In the order the names were added.
    const std::vector<Entry>& Entries() const { return entries_; }

  private:
    static constexpr size_t kUnindexed = 8;

    struct Slot {
        uint32_t hash = 0;
        uint32_t entry = 0;  // index into entries_ plus one; 0: free
    };

    static uint32_t Hash(std::string_view name) { return static_cast<uint32_t>(NameHash{}(name)); }

    const Entry* Lookup(std::string_view name) const {
        if (slots_.empty())
            return FindInOrder(name);
        const uint32_t hash = Hash(name);
        for (size_t i = hash & (slots_.size() - 1); slots_[i].entry != 0;
             i = (i + 1) & (slots_.size() - 1)) {
            const Entry& entry = entries_[slots_[i].entry - 1];
            if (slots_[i].hash == hash && SameName(entry.name, name))
                return &entry;
        }
        return nullptr;
    }

    const Entry* FindInOrder(std::string_view name) const {
        for (const Entry& entry : entries_) {
            if (SameName(entry.name, name))
                return &entry;
        }
        return nullptr;
    }

    void Rehash(size_t atLeast) {
        size_t size = 16;
        while (size < atLeast) size *= 2;
        std::vector<Slot> slots(size);
        auto place = [&slots, size](const Slot& slot) {
            size_t i = slot.hash & (size - 1);
            while (slots[i].entry != 0) i = (i + 1) & (size - 1);
            slots[i] = slot;
        };
        if (slots_.empty()) {
            // The names held so far without an index get their hashes now.
            for (size_t e = 0; e < entries_.size(); ++e)
                place(Slot{Hash(entries_[e].name), static_cast<uint32_t>(e + 1)});
        }
        for (const Slot& slot : slots_) {
            if (slot.entry != 0)
                place(slot);
        }
        slots_ = std::move(slots);
    }

    std::vector<Entry> entries_;
    std::vector<Slot> slots_;  // none, or a power of two in size, at most half full
};

}  // namespace hetian::profile
