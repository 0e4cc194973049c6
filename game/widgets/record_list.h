// The menu records live in two singly linked lists on the program's heap,
// kept in creation order.
#pragma once

// Appends `record` at the tail of the list that starts at `head`.
template <typename Record>
void Append_At_Tail(Record*& head, Record* record) {
    record->Next = nullptr;
    if (head == nullptr) {
        head = record;
        return;
    }
    Record* tail = head;
    while (tail->Next != nullptr) tail = tail->Next;
    tail->Next = record;
}
