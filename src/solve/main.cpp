// crystal-solve: answers rings given as arguments or read from standard
// input, one line each, with no prompts and no pause; for scripts and for
// many puzzles at once.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "platform/arguments.h"
#include "platform/standard_input.h"
#include "platform/terminal.h"
#include "report/answer_json.h"
#include "report/ring_svg.h"
#include "report/walk_words.h"
#include "search/every_walk.h"
#include "search/find_sequence.h"
#include "search/no_walk_reason.h"
#include "search/ring_generator.h"
#include "search/walk_prefix.h"
#include "solve/ring_picture.h"
#include "solve/solve_input.h"
#include "solve/solve_version.h"

namespace {

using namespace crystal;

constexpr int walk_found_status = 0;
constexpr int no_walk_status = 1;
// Status 2 also covers a failed write to standard output and running out of memory, and
// answer_sources takes it from answer_source as the signal to read no further source.
constexpr int bad_usage_status = 2;

// Printed exactly as it stands. In a raw string a backslash is an ordinary character, so the \n in
// the printf example reaches the reader as two characters, as a shell user must type it.
constexpr const char* usage_text =
    R"(Usage: crystal-solve [OPTION...] [--] [VALUE...]
       crystal-solve [OPTION...] --file FILE...
       crystal-solve --check WALK VALUE...
       crystal-solve --generate N [--seed S] [--unique] [--rings K]
       crystal-solve --help | -h | --version

Finds a walk that enters every crystal of a ring exactly once. N crystals
stand in a ring at positions 1 to N; from a crystal showing v a walk jumps
v places backward (toward lower positions, from 1 round to N) or forward.

With values, they are the numbers on the crystals in ring order, and the
count is the number of values (1 to 49): no count in front. Values are
separated by spaces or commas ("2,3,1,4,2" is one argument of five). One
line is printed: the positions in the order the walk enters them, separated
by spaces, or "none" when there is no walk. Standard input is not read.

With no values, rings are read from the files given with --file, or else
from standard input, until the end. Each ring is its count (1 to 49) and
then that many values, separated by white space or commas; it may go on
over several lines, and a # note may follow its last value. Blank lines and
lines starting with # are skipped. One line is printed for each ring.

The walk printed is the one crystal-ring prints: start crystals are tried
from 1 up, and backward before forward at every step.

Options:
  -f, --file FILE  read rings from FILE ("-": standard input); may be given
                   more than once, the files read in order
  --steps      after the walk, one line per turn: where the walk stands, the
               value there, and the jump to take
  --all        every walk, one per line, in the order they are tried; the
               first is the walk printed without --all
  --count[=N]  the number of walks instead of the first, counted up to N
               (1000000 when not given): "at least N" past it
  --why        after "none", a line that says why the ring has no walk
  --draw       after each walk, a picture of the ring: every crystal as
               position(value)#turn, position 1 at the top, clockwise
  --svg        after each walk (or "none"), the ring as an SVG picture
  --json       one JSON object per ring, per line, in place of the words:
               "values", "walk" (positions, or null), "line", and with
               --steps, --why, --count and --svg their answers as fields
  --check WALK check a walk of your own (positions, separated by commas or
               spaces, in one argument) on the ring given as values: whether
               it is complete, can still be completed (and how, first), or
               where it breaks the rule
  --generate N print rings of N crystals (2 to 49) that have a walk, as
               standard input takes them; with --seed S the same rings come
               back (without it a seed is drawn and printed as a # line),
               --unique rings with exactly one walk, --rings K rings
  --           end of options: every argument after it is a value
  -h, --help   show this help and exit
  --version    show the version and exit

Exit status: 0 every ring had a walk (--check: the walk is complete or can
be completed), 1 some ring had none (--check: the walk breaks the rule or
cannot be completed; --generate: no ring with one walk was found), 2 bad
usage or input (rings before a bad one are still answered).

Examples:
  $ crystal-solve 1 2 3 4 5
  1 2 4 3 5
  $ printf '3 1 1 1\n2 0 0\n' | crystal-solve
  1 3 2
  none
  $ crystal-solve --steps 1 1 1
  1 3 2
  1. position 1 shows 1: jump 1 backward to position 3
  2. position 3 shows 1: jump 1 backward to position 2
  3. position 2 shows 1: every crystal has been entered
  $ crystal-solve --check 1,4 2 3 1 4 2
  1 4: can be completed; the first walk that does: 1 4 5 3 2
  $ crystal-solve --generate 8 --seed 7 --unique
  8 -1 -4 6 -3 6 -7 -3 8
)";

// What print_walk needs, handed through for_each_walk as an untyped pointer. It holds references
// only, so it must not outlive the answer call that fills it.
struct printing {
  std::ostream& output;
  const crystal_ring& ring;
};

// Callback for for_each_walk, called with a walk as the search finds it, so a long listing is
// printed without being held in memory.
bool print_walk(void* context, const crystal_table& visit_sequence,
                const crystal_table& /*direction_pattern*/) {
  // The cast is right only because answer passes the address of a printing together with this
  // function; the two must change together.
  auto& to = *static_cast<printing*>(context);
  to.output << walk_line(visit_sequence, to.ring.crystal_count) << '\n';
  // A reader that has gone (a pipe into head) ends the listing.
  return static_cast<bool>(to.output);
}

// A capped tally is a lower bound: with walks at 5, the words are "at least 5" when the tally is
// capped and plain "5" when it is not.
std::string tally_words(const walk_tally& tally) {
  return (tally.capped ? "at least " : "") + std::to_string(tally.walks);
}

// Prints the answer for one ring; returns whether it has a walk. Output is
// left in the stream's buffer: it is passed on when the input would wait,
// and at the end.
bool answer(std::ostream& output, const crystal_ring& ring, const solve_request& request,
            search_state& state) {
  // This branch returns before the tally, JSON, steps and picture options are looked at, so of
  // those that add output only --why has an effect here.
  if (request.all) {
    printing to{output, ring};
    // The walks are already printed when the call returns; its result serves only to tell whether
    // "none" is due.
    const bool found = for_each_walk(ring, {print_walk, &to}) > 0;
    if (!found) {
      output << "none\n";
      if (request.why) {
        output << "why: " << no_walk_words(explain_no_walk(ring)) << '\n';
      }
    }
    return found;
  }
  walk_answer walk;
  // The tables are copied out of the state because the caller hands the same state in again for
  // the next ring. They describe a walk only when found is true.
  walk.found = find_sequence(ring, state);
  walk.visit_sequence = state.visit_sequence;
  walk.direction_pattern = state.direction_pattern;
  std::optional<walk_tally> tally;
  // An empty optional means that no count was asked for, which the code below tells apart from a
  // count for a ring without a walk. The counting search runs only once a walk is known to exist.
  if (request.count) {
    tally = walk.found ? count_walks(ring, request.count_cap) : walk_tally{};
  }
  // A JSON answer is one line and complete in itself, so nothing below may add words after it. The
  // --draw option has no field here and is passed over.
  if (request.json) {
    answer_fields fields;
    fields.steps = request.steps;
    fields.why = request.why;
    fields.svg = request.svg;
    fields.tally = tally;
    output << answer_json(ring, walk, fields) << '\n';
    return walk.found;
  }
  // The tally comes first, so with --count a ring without a walk prints its tally and not "none".
  // The why line below still follows it.
  if (tally) {
    output << tally_words(*tally) << '\n';
  } else if (walk.found) {
    output << walk_line(walk.visit_sequence, ring.crystal_count) << '\n';
  } else {
    output << "none\n";
  }
  if (!walk.found) {
    if (request.why) {
      output << "why: " << no_walk_words(explain_no_walk(ring)) << '\n';
    }
  } else if (!tally) {
    // Turns count from 1, as the cells of visit_sequence do. This part and the drawing need a walk
    // to show, and both are left out when a tally was printed instead of one.
    if (request.steps) {
      for (std::int32_t turn = 1; turn <= ring.crystal_count; ++turn) {
        output << turn << ". "
               << turn_words(ring, walk.visit_sequence, walk.direction_pattern, turn) << '\n';
      }
    }
    if (request.draw) {
      output << draw_ring(ring, walk.visit_sequence);
    }
  }
  // Outside the branches above on purpose of order: the picture comes last, after a walk, a tally
  // or "none" alike, and found tells ring_svg whether the sequence means anything.
  if (request.svg) {
    output << ring_svg(ring, walk.found, walk.visit_sequence);
  }
  return walk.found;
}

// The message must come without its final period, which is added here. The status is returned so
// that a caller can report and leave in one statement. Standard output is not flushed here, so
// callers with answers waiting call finish first.
int bad_usage(const std::string& message) {
  std::cerr << "crystal-solve: " << message << ".\nTry 'crystal-solve --help'.\n" << std::flush;
  return bad_usage_status;
}

// Output is buffered, so a failed write may first show at this flush. The failure then replaces
// the given status with 2: a script must not take 0 or 1 for an answer it did not receive in full.
int finish(int status) {
  if (!std::cout.flush()) {
    std::cerr << "crystal-solve: cannot write to standard output.\n" << std::flush;
    return bad_usage_status;
  }
  return status;
}

// With the values given as arguments, a first value equal to the number of
// values after it looks like a count typed in front, as the dialogue asks:
// said whatever the answer, since the ring answered may not be the one meant.
void hint_count_in_front(const std::vector<std::int32_t>& values) {
  // The size is made signed before 1 is taken off, since an unsigned 0 would wrap to a huge
  // number.
  const auto after_first = static_cast<std::int64_t>(values.size()) - 1;
  // The size test must come first, because front() on an empty vector is undefined. For the
  // arguments 3 1 1 1, after_first is 3 and equals the first value, so the hint suggests
  // 'crystal-solve 1 1 1'.
  if (after_first >= 1 && values.front() == after_first) {
    std::cerr << "crystal-solve: read as a ring of " << values.size()
              << " values, the first of them " << values.front()
              << "; a ring given as arguments has no count in front: try 'crystal-solve";
    for (std::size_t index = 1; index < values.size(); ++index) {
      std::cerr << ' ' << values[index];
    }
    std::cerr << "'.\n" << std::flush;
  }
}

// Positions start at 1, so the values go in from cell 1 on: 2 3 1 fills cells 1, 2 and 3 and
// leaves cell 0 alone. The size is not checked here; the caller must pass no more values than a
// ring can hold.
crystal_ring ring_of(const std::vector<std::int32_t>& values) {
  crystal_ring ring;
  ring.crystal_count = static_cast<std::int32_t>(values.size());
  std::copy(values.begin(), values.end(), ring.crystal_values.begin() + 1);
  return ring;
}

int answer_arguments(const solve_request& request, search_state& state) {
  const bool found = answer(std::cout, ring_of(request.values), request, state);
  // Finishing before the hint puts the answer out ahead of the text on standard error. The hint
  // does not change the status.
  const int status = finish(found ? walk_found_status : no_walk_status);
  hint_count_in_front(request.values);
  return status;
}

// --check: a walk of the player's own on the ring given as values.
int check_walk(const solve_request& request) {
  const crystal_ring ring = ring_of(request.values);
  std::vector<std::int32_t> walk;
  const std::vector<std::string_view> words = split_words(*request.check_walk);
  // Counted from 1 so that the message names the position as the player counts it.
  for (std::size_t place = 1; place <= words.size(); ++place) {
    const std::optional<std::int32_t> position = whole_number(words[place - 1]);
    if (!position) {
      return bad_usage("--check: position " + std::to_string(place) + " of the walk, \"" +
                       shown(words[place - 1]) + "\", is not a whole number");
    }
    walk.push_back(*position);
  }
  if (walk.empty()) {
    return bad_usage("--check: the walk is empty; give its start and the positions after it");
  }
  // The cut cannot hide a fault: on a ring of 5 crystals a walk must break by turn 6, where a
  // sixth position would repeat one, and the table has a cell more than the ring has crystals.
  // Taking the smaller size keeps resize from padding a short walk with zeros.
  walk.resize(std::min<std::size_t>(walk.size(), table_cells));
  const prefix_answer checked =
      walk_from_prefix(ring, walk.data(), static_cast<std::int32_t>(walk.size()));
  std::cout << check_words(ring, walk, checked) << '\n';
  // The verdict completes covers both a finished walk and one that can be finished. A dead end and
  // a broken walk both give 1, and so does a ring of a single crystal, which walk_from_prefix
  // calls a dead end.
  const int status =
      checked.verdict == prefix_verdict::completes ? walk_found_status : no_walk_status;
  return finish(status);
}

// --generate: rings in the form standard input takes, from a seed.
int generate_rings(const solve_request& request) {
  std::uint64_t seed = request.seed;
  if (!request.seed_given) {
    std::random_device device;
    // Two 32-bit draws make one 64-bit seed. The first is widened before the shift, which would
    // otherwise push its bits out.
    seed = (std::uint64_t{device()} << 32U) | device();
    // The note starts with #, so the output can be fed back to this program as input. It does not
    // carry the --rings count, which must be given again to get the same batch.
    std::cout << "# crystal-solve --generate " << *request.generate << " --seed " << seed
              << (request.unique ? " --unique" : "") << '\n';
  }
  for (std::int32_t made = 0; made < request.rings; ++made) {
    // Each ring has a seed of its own, one above the last: the third ring from seed 7 is the first
    // from seed 9.
    const generated_ring ring =
        generate_ring(*request.generate, seed + static_cast<std::uint64_t>(made), request.unique);
    if (!ring.found) {
      // Called only to send out the rings already made before the error text. Its result is
      // dropped, since the status is 1 here whatever it says.
      finish(0);
      std::cerr << "crystal-solve: no ring of " << *request.generate
                << " crystals with exactly one walk in " << ring.tries << " tries from seed "
                << seed + static_cast<std::uint64_t>(made)
                << (rings_with_one_walk_exist(*request.generate)
                        ? "; try another seed\n"
                        : "; no ring of 3 or 5 crystals has exactly one walk\n")
                << std::flush;
      return no_walk_status;
    }
    std::cout << ring.ring.crystal_count;
    for (std::int32_t position = 1; position <= ring.ring.crystal_count; ++position) {
      std::cout << ' ' << ring.ring.crystal_values[position];
    }
    std::cout << '\n';
    // A reader that has gone makes further rings pointless. The stream stays failed, so finish
    // below reports it and returns 2.
    if (!std::cout) {
      break;
    }
  }
  return finish(walk_found_status);
}

// Answers every ring of one source; returns the status so far, or the
// usage status at a bad ring (after the message).
int answer_source(std::streambuf& input, const std::string* read_failure, const std::string& name,
                  bool on_terminal, const solve_request& request, search_state& state, int status) {
  // One reader for one source, so a ring cannot begin in one file and go on in the next.
  ring_reader reader(input, read_failure, name);
  // Typed text and answers share a screen only when both ends are terminals. With output sent to a
  // file, the extra line break would end up among the answers.
  const bool mid_line_matters = on_terminal && standard_output_is_terminal();
  for (;;) {
    crystal_ring ring;
    std::string error;
    const ring_reader::outcome read = reader.next(ring, error);
    if (read == ring_reader::outcome::end) {
      return status;
    }
    if (read == ring_reader::outcome::bad) {
      // Earlier answers go out before the message about the bad ring. The result can be dropped
      // because bad_usage returns 2 in any case.
      finish(status);
      if (on_terminal && reader.ended_mid_line()) {
        std::cerr << '\n';  // the cursor still stands after the typed text
      }
      return bad_usage(error);
    }
    if (mid_line_matters && reader.ended_mid_line()) {
      std::cout << '\n';  // the answer starts on a line of its own, not after the typed text
    }
    // The status moves only from 0 to 1 and not back, so one ring without a walk marks the whole
    // run, including sources read later.
    if (!answer(std::cout, ring, request, state)) {
      status = no_walk_status;
    }
    // No message here: answer_sources sees the failed stream, stops, and lets finish report it
    // once.
    if (!std::cout) {
      return status;
    }
  }
}

int answer_sources(const solve_request& request, search_state& state) {
  std::vector<std::string> sources = request.files;
  // No --file means standard input, under the same name "-" that --file takes, so one loop serves
  // both.
  if (sources.empty()) {
    sources.emplace_back("-");
  }
  int status = walk_found_status;
  bool prompted = false;
  for (const std::string& source : sources) {
    if (source == "-") {
      const bool on_terminal = standard_input_is_terminal();
      // Asked once only, even when "-" is given several times among the files.
      if (on_terminal && !prompted) {
        // Someone typing: say what is awaited, on standard error, so that
        // standard output stays the answers alone.
        std::cerr << "crystal-solve: type each ring as its count and then its values, such as\n"
                     "3 1 1 1; end with Ctrl-D (Ctrl-Z, Enter on Windows). 'crystal-solve "
                     "--help'\nsays more.\n"
                  << std::flush;
        prompted = true;
      }
      // Answers go out in blocks, and whenever reading on may wait for the
      // writer, so that a script that writes a ring and waits gets its answer.
      standard_input_buffer input_buffer([] { std::cout.flush(); });
      // The reader gets the address of the buffer's own failure text, not a copy; a plain file
      // passes null instead. The source is named only when --file was used, since otherwise there
      // is just one it could be.
      status = answer_source(input_buffer, &input_buffer.read_failure(),
                             request.files.empty() ? "" : "standard input", on_terminal, request,
                             state, status);
    } else {
      std::filebuf file;
      // Binary mode hands the bytes over as they are in the file, with no translation of line ends
      // on Windows.
      if (file.open(source, std::ios::in | std::ios::binary) == nullptr) {
        finish(status);
        return bad_usage("cannot open \"" + shown_in_full(source) + "\" to read rings from it (" +
                         std::strerror(errno) + ")");
      }
      status = answer_source(file, nullptr, shown_in_full(source), false, request, state, status);
    }
    // A bad ring or an unopened file ends the run, so the sources after it are not read. Rings
    // without a walk, status 1, do not stop it.
    if (status == bad_usage_status || !std::cout) {
      break;
    }
  }
  return finish(status);
}

// A word that is no number but names a file: rings were meant to be read
// from it.
std::string file_hint(const std::string& word) {
  // The usage error may concern no single word; then there is nothing to look up and the message
  // stays as it is.
  if (word.empty()) {
    return {};
  }
  std::ifstream file(word);
  if (!file.is_open()) {
    return {};
  }
  // The text opens with the period that ends the error before it and has none at its own end,
  // because bad_usage adds that one.
  return ".\n\"" + shown_in_full(word) +
         "\" is a file: to read rings from it, use 'crystal-solve --file " + word +
         "' or 'crystal-solve < " + word + "'";
}

int run(int argc, char** argv) {
  const std::vector<std::string> arguments = program_arguments(argc, argv);
  const solve_request request = read_arguments(arguments);
  // Help and version are looked at before the usage error, so a request that carries both still
  // gets its answer and status 0.
  if (request.show_help) {
    std::cout << usage_text;
    return finish(0);
  }
  if (request.show_version) {
    std::cout << "crystal-solve " << crystal_solve_version << '\n';
    return finish(0);
  }
  if (!request.usage_error.empty()) {
    return bad_usage(request.usage_error + file_hint(request.bad_word));
  }
  if (request.generate) {
    return generate_rings(request);
  }
  // This must come before the test on values below: with --check the values are the ring to check
  // against, not a ring to solve.
  if (request.check_walk) {
    return check_walk(request);
  }
  // One state serves every ring of the run, handed down by reference to answer.
  search_state state;
  if (!request.values.empty()) {
    return answer_arguments(request, state);
  }
  return answer_sources(request, state);
}

}  // namespace

int main(int argc, char** argv) {
  // Running out of memory is an error like any other: never a silent end
  // that looks like the end of the input.
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    // Answers still in the buffer go out ahead of the message. The status is 2 whether or not this
    // flush succeeds.
    std::cout.flush();
    std::cerr << "crystal-solve: out of memory.\n" << std::flush;
    return bad_usage_status;
  }
}
