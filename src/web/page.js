// The page: reads the field as the user types, asks the search compiled to
// WebAssembly, and shows the walk as a line, in words turn by turn, and on
// the ring. The address holds the ring, so it can be bookmarked and shared.
"use strict";
(function () {
  const field = document.getElementById("values");
  const message = document.getElementById("message");
  const verdict = document.getElementById("verdict");
  const walk = document.getElementById("walk");
  const copy = document.getElementById("copy");
  const controls = document.getElementById("turn-controls");
  const back = document.getElementById("back");
  const next = document.getElementById("next");
  const turn_words = document.getElementById("turn");
  const holder = document.getElementById("ring-holder");

  let search = null;
  let answer = null;
  let turn = 1;
  let address_written = null;

  // The search's one entry takes the field's text and gives the whole
  // answer as JSON.
  function ask(text) {
    const length = search.lengthBytesUTF8(text);
    const pointer = search._malloc(length + 1);
    search.stringToUTF8(text, pointer, length + 1);
    const json = search.UTF8ToString(search._crystal_answer(pointer, length));
    search._free(pointer);
    const answer = JSON.parse(json);
    answer.turns = answer.steps;
    answer.walk = answer.line;
    answer.count = answer.values.length;
    return answer;
  }

  function words_of(text) {
    return text.split(/[\s,]+/).filter(function (word) { return word !== ""; });
  }

  function show_turn() {
    const svg = holder.querySelector("svg");
    if (!answer || answer.turns.length === 0) {
      controls.hidden = true;
      turn_words.textContent = "";
      return;
    }
    const count = answer.turns.length;
    controls.hidden = false;
    back.disabled = turn <= 1;
    next.disabled = turn >= count;
    turn_words.textContent = "turn " + turn + ": " + answer.turns[turn - 1];
    if (!svg) {
      return;
    }
    svg.querySelectorAll(".crystal").forEach(function (crystal) {
      const crystal_turn = Number(crystal.getAttribute("data-turn"));
      crystal.classList.toggle("current", crystal_turn === turn);
      crystal.classList.toggle("done", crystal_turn < turn);
    });
    svg.querySelectorAll(".jump").forEach(function (jump) {
      jump.classList.toggle("current", Number(jump.getAttribute("data-turn")) === turn);
    });
  }

  function show(text) {
    // Typed before the search has loaded: it answers once it has.
    if (!search) {
      return;
    }
    answer = ask(text);
    turn = 1;
    message.textContent = answer.message;
    field.setAttribute("aria-invalid", answer.message ? "true" : "false");
    walk.textContent = answer.walk;
    copy.hidden = answer.walk === "" || answer.walk === "none";
    holder.innerHTML = answer.svg;  // drawn by the search's own code from numbers alone
    if (answer.message) {
      verdict.textContent = "Mend the numbers to see a walk.";
    } else if (answer.walk === "") {
      verdict.textContent = "Type the numbers to see a walk.";
    } else if (answer.walk === "none") {
      verdict.textContent = "There is no walk: " + answer.why + ".";
    } else {
      verdict.textContent = "A walk through all " + answer.count + " crystals, by position:";
    }
    show_turn();
  }

  // The address holds the words of the field, separated by commas.
  function write_address(text) {
    const address = "#" + words_of(text).map(encodeURIComponent).join(",");
    address_written = address;
    if (location.hash === address || (address === "#" && location.hash === "")) {
      return;
    }
    try {
      history.replaceState(null, "", address === "#" ? location.pathname + location.search : address);
    } catch (error) {
      location.replace(address);
    }
  }

  function read_address() {
    let text = location.hash.replace(/^#/, "");
    try {
      text = decodeURIComponent(text);
    } catch (error) {
      // A hand-typed address with a stray %: take it as it stands.
    }
    return words_of(text.replace(/,/g, " ")).join(" ");
  }

  function step(by) {
    if (!answer || answer.turns.length === 0) {
      return;
    }
    turn = Math.min(Math.max(turn + by, 1), answer.turns.length);
    show_turn();
  }

  field.addEventListener("input", function () {
    show(field.value);
    write_address(field.value);
  });
  document.getElementById("ring-form").addEventListener("submit", function (event) {
    event.preventDefault();
    show(field.value);
    write_address(field.value);
  });
  window.addEventListener("hashchange", function () {
    if (location.hash === address_written) {
      return;
    }
    field.value = read_address();
    show(field.value);
  });
  back.addEventListener("click", function () { step(-1); });
  next.addEventListener("click", function () { step(+1); });
  document.addEventListener("keydown", function (event) {
    // In the field the arrow keys move the cursor.
    if (event.target === field || event.altKey || event.ctrlKey || event.metaKey) {
      return;
    }
    if (event.key === "ArrowRight" || event.key === "ArrowDown") {
      step(+1);
      event.preventDefault();
    } else if (event.key === "ArrowLeft" || event.key === "ArrowUp") {
      step(-1);
      event.preventDefault();
    }
  });
  copy.addEventListener("click", function () {
    const text = walk.textContent;
    const copied = function () { copy.textContent = "Copied"; };
    const by_selection = function () {
      const range = document.createRange();
      range.selectNodeContents(walk);
      const selection = window.getSelection();
      selection.removeAllRanges();
      selection.addRange(range);
      if (document.execCommand("copy")) {
        copied();
      }
    };
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(text).then(copied, by_selection);
    } else {
      by_selection();
    }
    setTimeout(function () { copy.textContent = "Copy"; }, 1500);
  });

  Promise.resolve(create_crystal_search()).then(function (module) {
    search = module;
    if (location.hash.length > 1) {
      field.value = read_address();
    }
    show(field.value);
    document.body.setAttribute("data-ready", "true");
  });
})();
