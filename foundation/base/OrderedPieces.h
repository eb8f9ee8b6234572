// Output made in pieces on the machine's cores but consumed in order: a
// writer formats row ranges in parallel and writes each range as soon as it
// and every range before it are ready, so the bytes come out exactly as a
// single thread would make them while the formatting hides behind the
// writing.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

// Calls make(k, piece) once for every k in 0 .. count-1 on up to workers
// threads (piece starts empty), and take(k, piece) for k in order, one call
// at a time, each as soon as piece k and every piece before it are made.
// make runs on several threads at once, a few pieces ahead of take at most
// (what waits to be taken stays small); take may run on any one of them.
// False from either call, or an exception in it, stops the run: pieces not
// yet taken are dropped. True when every piece was taken.
bool MakePiecesInOrder(size_t count, size_t workers, const std::function<bool(size_t, std::string&)>& make,
                       const std::function<bool(size_t, std::string&)>& take);

// The threads worth starting for count pieces of some hundred kilobytes
// each: starting a thread costs about what a few pieces take to make, so a
// small output is made on the calling thread alone.
size_t PieceWorkerCount(size_t count);
