#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tamrek::model {

// 0x00BBGGRR: red in the low byte.
using Color = std::uint32_t;

inline constexpr Color White = 0x00FFFFFF;
inline constexpr Color Black = 0x00000000;

enum class ColoringMethod : int {
    PerTransformation = 0,
    SingleColor = 1,
    ByStage = 2,
    ByHistory = 3,
};

// What the user edits of a map, X' = aX + bY + e, Y' = cX + dY + f: its coefficients, its
// colour and whether it is enabled; equal when all of them are.
struct EditedFields {
    double a = 1.0;
    double b = 0.0;
    double c = 0.0;
    double d = 1.0;
    double e = 0.0;
    double f = 0.0;
    Color color = White;
    int enabled = 0; // 0 or 1

    friend bool operator==(const EditedFields&, const EditedFields&) = default;
};

// A map: the fields the user edits, and those of a run.
struct Transformation : EditedFields {
    double weight = 0.0;     // |ad - bc|, scratch written by buildSelectionTable
    Color drawColor = White; // colour of a point made by this map during a run

    const EditedFields& edited() const { return *this; }
    // Compared by edited() alone: the run's fields are scratch.
    friend bool operator==(const Transformation&, const Transformation&) = delete;
};

// The six coefficients of a map, in the order of the file's records.
struct Coefficients {
    double a, b, c, d, e, f;
};

// The identity, white and disabled; weight and drawColor are left as they are.
void resetTransformation(Transformation& t);

// Gives t these coefficients and colour and enables it; weight and drawColor are left alone.
void enableTransformation(Transformation& t, const Coefficients& k, Color color);

// A reference to a transformation is its 0-based index. No slot holds these two values, and
// they differ, so an empty history slot never matches an unresolvable priority.
inline constexpr int NoTransformation = -1;
inline constexpr int InvalidTransformation = -2;

inline constexpr int HistorySlots = 8;
inline constexpr int PrioritySlots = 5;
inline constexpr int StageCount = 10;

// The program's whole model: a plain structure whose fields the other layers read and write.
struct TransformationSet {
    explicit TransformationSet(int count = 8);

    // Every map becomes the identity, white and disabled; nothing else changes.
    void reset();

    int enabledCount() const;

    std::vector<Transformation> transformations;

    int count;

    // The selection table: capacity 27 * count, at most 26 * count in use.
    std::vector<int> tableEntries;
    double tableScale;
    int tableCount = 0;

    // Colouring settings.
    int coloringMethod = 0;
    Color backgroundColor = Black;
    Color singleColor = White;
    std::array<Color, StageCount> stageColors{};
    int historyLength = 4;
    int priorityCount = 2;
    std::array<int, PrioritySlots> priorities{};

    // Colouring state of the current run.
    int stageIndex = 0;
    int stageLength = 0;
    int stageCountdown = 0;
    std::array<int, HistorySlots> history{};
    std::array<int, PrioritySlots> priorityRefs{};
    int historyPos = 0;
    // Derived for the run: historyLength and priorityCount held to the ring's and the list's
    // sizes, and how often each map occurs in the ring.
    int activeHistoryLength = 1;
    int activePriorityCount = 0;
    std::vector<int> historyCounts;
};

} // namespace tamrek::model
