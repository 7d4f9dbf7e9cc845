// Scripts without a target: comments, loops and their counters, conditions,
// failures, aborts, nesting and the engine's limits.
#include <gtest/gtest.h>

#include "commands/script_engine.h"
#include "commands/script_vars.h"
#include "fixture.h"
#include "platform/event_loop.h"
#include "settings/settings.h"

namespace {

using interptest::CleanSystem;
using Lines = std::vector<std::string>;

// Runs whole scripts through the engine and checks what they leave behind: lines written, script
// variables and recorded host calls. RunScript stores the text in the fixture's folder, marks the
// output and hands back what the run added, so one test can run several scripts. The variables are
// not cleared between runs, so tests set them where the start value matters. Results drops the
// echoes, which begin with '>'.
class Scripts : public CleanSystem {
 protected:
  // Writes the script (lines joined with CR LF) and runs it; gives the lines written.
  Lines RunScript(const std::string& name, const Lines& lines, const std::string& eol = "\r\n") {
    std::string text;
    for (const auto& l : lines) text += l + eol;
    folder.Write(name, text);
    Mark();
    commands::ExecuteScript(name);
    return NewLines();
  }
  // Only the lines that are not echoes.
  static Lines Results(const Lines& lines) {
    Lines out;
    for (const auto& l : lines)
      if (l.empty() || l[0] != '>') out.push_back(l);
    return out;
  }
};

const std::string kSuccess = "*Script successfully executed";

TEST_F(Scripts, CommentsAndBlankLinesOnly) {
  EXPECT_EQ(RunScript("c.scm", {"; a comment", "", "   \t  ", ";_foo"}), Lines{kSuccess});
  EXPECT_EQ(host.Count("SetLastScriptFile c.scm"), 1);
  EXPECT_EQ(host.Count("FocusMemoryView"), 1);
}

TEST_F(Scripts, CommentAndBlanksAreCutFromACommandLine) {
  // The first echo loses the comment and the extra blanks after the command but keeps those around
  // '='. In the second the blanks around the comma go too, and the comma makes two parameters,
  // which _assign refuses.
  EXPECT_EQ(RunScript("c.scm", {"  _assign   %1 = 5 ; five", "\t_assign %2=1 ,  x"}),
            (Lines{">_assign %1 = 5", ">_assign %2=1,x", "*ERROR: Illegal number of parameters",
                   "*ERROR: Script aborted"}));
  EXPECT_EQ(commands::ScriptVars[1], 5);
}

TEST_F(Scripts, LoopsRunTheirCount) {
  // Nested counts multiply: 2 outer times 3 inner passes add 6 to %1. In the last case _foo waits
  // for %1=5, which 4 passes never reach; the skipped IF must not disturb the count.
  struct Case {
    Lines script;
    std::int32_t passes;
  } cases[] = {
      {{"DO", "_assign %1=%1+1", "LOOP UNTIL 3"}, 3},
      {{"DO", "_assign %1=%1+1", "LOOP UNTIL 1"}, 1},
      {{"do", "_assign %1=%1+1", "loop until 2"}, 2},
      {{"DONE", "_assign %1=%1+1", "LOOP UNTIL 2.5"}, 2},  // halves to even
      {{"DO", "_assign %1=%1+1", "LOOP UNTIL 3.5"}, 4},
      {{"DO", "DO", "_assign %1=%1+1", "LOOP UNTIL 3", "LOOP UNTIL 2"}, 6},
      {{"DO", "_assign %1=%1+1", "IF %1=5", "_foo", "ENDIF", "LOOP UNTIL 4"}, 4},
  };
  for (const auto& c : cases) {
    // %1 keeps the passes of the case before; without this the second case would end at 4 instead
    // of 1.
    commands::ScriptVars[1] = 0;
    Lines out = RunScript("l.scm", c.script);
    EXPECT_EQ(commands::ScriptVars[1], c.passes) << c.script.back();
    EXPECT_EQ(out.back(), kSuccess) << c.script.back();
  }
}

TEST_F(Scripts, EndlessLoopsRunUntilTheScriptStops) {
  // LOOP without UNTIL, UNTIL 0, a negative count and a count glued to UNTIL
  // never end by themselves: the failing command stops them in pass 5.
  for (const char* loop : {"LOOP", "LOOP UNTIL 0", "LOOP UNTIL -2", "LOOP UNTIL5"}) {
    // Needed for the run to end: %1 is still 5 from the loop before, so pass 1 would make it 6 and
    // the failing _foo would be passed by.
    commands::ScriptVars[1] = 0;
    Lines out = RunScript("e.scm", {"DO", "_assign %1=%1+1", "IF %1=5", "_foo", "ENDIF", loop});
    EXPECT_EQ(Results(out), (Lines{"*ERROR: Illegal command", "*ERROR: Script aborted",
                                   "*ERROR: Loop Counter (1) at 5"}))
        << loop;
  }
}

TEST_F(Scripts, FailureInTheFirstPassReportsMinusTwo) {
  // A loop that has not yet reached its LOOP line reports -2 instead of a pass number. DO itself
  // is not echoed.
  EXPECT_EQ(RunScript("f.scm", {"DO", "_foo", "LOOP UNTIL 3", "_assign %1=1"}),
            (Lines{">_foo", "*ERROR: Illegal command", "*ERROR: Script aborted", "*ERROR: Loop Counter (1) at -2"}));
  EXPECT_EQ(commands::ScriptVars[1], 0);
}

TEST_F(Scripts, FailureInTheSecondPassReportsTwo) {
  Lines out = RunScript("f.scm", {"DO", "_assign %1=%1+1", "IF %1=2", "_load", "ENDIF", "LOOP UNTIL 3"});
  EXPECT_EQ(Results(out), (Lines{"*ERROR: Illegal number of parameters", "*ERROR: Script aborted",
                                 "*ERROR: Loop Counter (1) at 2"}));
}

TEST_F(Scripts, FailureInAnInnerLoopReportsBothLevels) {
  // %2 counts across both levels: outer pass 1 leaves it at 3, and the first inner pass of outer
  // pass 2 makes it 4 and fails.
  Lines out = RunScript("f.scm", {"DO", "_assign %1=%1+1", "DO", "_assign %2=%2+1", "IF %2=4", "_foo", "ENDIF",
                                  "LOOP UNTIL 3", "LOOP UNTIL 5"});
  // Outer pass 2, inner pass 1 of its second entry: the inner count starts anew.
  EXPECT_EQ(Results(out), (Lines{"*ERROR: Illegal command", "*ERROR: Script aborted", "*ERROR: Loop Counter (1) at 2",
                                 "*ERROR: Loop Counter (2) at -2"}));
}

TEST_F(Scripts, IfElseEndif) {
  // A and B are hexadecimal numbers here, not names. The copy to %3 stands after ENDIF, so it
  // shows that both branches go on there.
  const Lines script = {"IF %1=0", "_assign %2=A", "ELSE", "_assign %2=B", "ENDIF", "_assign %3=%2"};
  commands::ScriptVars[1] = 0;
  RunScript("i.scm", script);
  EXPECT_EQ(commands::ScriptVars[3], 0xA);
  commands::ScriptVars[1] = 1;
  EXPECT_EQ(RunScript("i.scm", script).back(), kSuccess);
  EXPECT_EQ(commands::ScriptVars[3], 0xB);
  // An empty operand is the number 0.
  commands::ScriptVars[1] = 0;
  RunScript("i.scm", {"if %1=", "_assign %4=1", "endif"});
  EXPECT_EQ(commands::ScriptVars[4], 1);
}

TEST_F(Scripts, AConditionThatCannotBeEvaluatedAbortsTheScript) {
  for (const char* cond : {"IF %1=XYZ", "IF 5", "IF PSW=0"}) {
    SetSfrs({{"PSW", 0xFF10}});  // not connected: the read fails
    // The recorded calls add up over the three conditions, but the hourglass count below is meant
    // for one run.
    host.calls.clear();
    EXPECT_EQ(RunScript("a.scm", {cond, "_assign %1=1"}), Lines{"*Script aborted"}) << cond;
    EXPECT_EQ(commands::ScriptVars[1], 0);
    EXPECT_EQ(settings::AbortScript, 0);
    EXPECT_EQ(host.Count("SetHourglass 0"), 1);
  }
}

TEST_F(Scripts, AbortSetDuringTheYieldOfADelay) {
  // Esc arrives while the delay waits: the delay ends, the next line does not run.
  platform::EnsureApplication();
  platform::PostToLoop([] { settings::AbortScript = 1; });
  Lines out = RunScript("d.scm", {"_delay 1", "_assign %1=1"});
  EXPECT_EQ(out, (Lines{">_delay 1", "*Script aborted"}));
  EXPECT_EQ(commands::ScriptVars[1], 0);
  EXPECT_EQ(settings::AbortScript, 0);
}

TEST_F(Scripts, NestedScripts) {
  // Each run adds 1 to %1, fails at _foo and never reaches %2. The caller goes on after both
  // failures, so %1 ends at 2 and the success line comes once, from the outer script.
  folder.Write("inner.scm", "_assign %1=%1+1\r\n_foo\r\n_assign %2=1\r\n");
  Lines out = RunScript("outer.scm", {"_executescript inner.scm", "_executescript inner.scm", "_assign %3=1"});
  EXPECT_EQ(Results(out), (Lines{"*ERROR: Illegal command", "*ERROR: Script aborted", "*ERROR: Illegal command",
                                 "*ERROR: Script aborted", kSuccess}));
  EXPECT_EQ(commands::ScriptVars[1], 2);
  EXPECT_EQ(commands::ScriptVars[2], 0);
  EXPECT_EQ(commands::ScriptVars[3], 1);
  // The interpreter hands over the name with the program folder in front.
  EXPECT_EQ(host.Count("SetLastScriptFile " + folder.path() + "\\inner.scm"), 2);
  EXPECT_EQ(host.Count("SetLastScriptFile outer.scm"), 1);
}

TEST_F(Scripts, AnAbortStopsTheInnermostScriptOnly) {
  // IF 5 cannot be evaluated, which aborts the inner script; the abort is over when the caller
  // takes its next line.
  folder.Write("inner.scm", "IF 5\r\n_assign %1=1\r\n");
  Lines out = RunScript("outer.scm", {"_executescript inner.scm", "_assign %2=1"});
  EXPECT_EQ(Results(out), (Lines{"*Script aborted", kSuccess}));
  EXPECT_EQ(commands::ScriptVars[1], 0);
  EXPECT_EQ(commands::ScriptVars[2], 1);
}

TEST_F(Scripts, LfAndCrLfLineEnds) {
  for (const char* eol : {"\n", "\r\n", "\r"}) {
    commands::ScriptVars.fill(0);
    Lines out = RunScript("n.scm", {"_assign %1=5", "_assign %2=%1+1"}, eol);
    EXPECT_EQ(out.back(), kSuccess);
    EXPECT_EQ(commands::ScriptVars[2], 6);
  }
}

TEST_F(Scripts, LimitsEndTheScriptWithAReport) {
  // An IF or ELSE that has to skip looks ahead for its end. In the second case this search runs
  // past LOOP to the end of the script, still in the first pass, hence the -2.
  struct Case {
    const char* what;
    Lines script;
    Lines expected;
  } cases[] = {
      {"LOOP without DO", {"_assign %5=1", "LOOP UNTIL 2"}, {"*ERROR: LOOP without DO", "*ERROR: Script aborted"}},
      {"false IF without ENDIF", {"DO", "IF %1=1", "_assign %2=1", "LOOP UNTIL 2"},
       {"*ERROR: IF without ENDIF or ELSE", "*ERROR: Script aborted", "*ERROR: Loop Counter (1) at -2"}},
      {"ELSE after a true IF without ENDIF", {"IF %1=0", "_assign %2=1", "ELSE", "_assign %2=2"},
       {"*ERROR: ELSE without ENDIF", "*ERROR: Script aborted"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Results(RunScript("x.scm", c.script)), c.expected) << c.what;
  EXPECT_EQ(commands::ScriptVars[2], 1);  // the last case ran its true branch
}

TEST_F(Scripts, ControlLinesNeverFail) {
  // ENDIF alone does nothing. ELSE, reached without an IF, skips to the next ENDIF, and the text
  // after that one does not matter.
  EXPECT_EQ(RunScript("x.scm", {"ENDIF", "ELSE", "ENDIF whatever", "_assign %1=1"}).back(), kSuccess);
  EXPECT_EQ(commands::ScriptVars[1], 1);
}

TEST_F(Scripts, LoopsNestedDeeperThanTheCounters) {
  Lines script(101, "DO");
  Lines out = Results(RunScript("deep.scm", script));
  // 100 levels have a counter and the 101st DO fails: 2 report lines plus one counter line for
  // each of the 100 open loops, so level 100 is at index 101.
  ASSERT_EQ(out.size(), 102u);
  EXPECT_EQ(out[0], "*ERROR: Loops nested deeper than 100");
  EXPECT_EQ(out[1], "*ERROR: Script aborted");
  EXPECT_EQ(out[101], "*ERROR: Loop Counter (100) at -2");
}

TEST_F(Scripts, MoreLinesThanTheEngineKeeps) {
  Lines script(1001, "_assign %1=%1+1");
  EXPECT_EQ(RunScript("ok.scm", script).back(), kSuccess);
  EXPECT_EQ(commands::ScriptVars[1], 1001);
  script.push_back("_assign %1=%1+1");
  // 1002 lines are refused as a whole: the output has no echo, and %1 keeps the 1001 of the run
  // before.
  EXPECT_EQ(RunScript("long.scm", script), (Lines{"*ERROR: Script longer than 1001 lines", "*ERROR: Script aborted"}));
  EXPECT_EQ(commands::ScriptVars[1], 1001);  // nothing ran
}

TEST_F(Scripts, AScriptThatRunsItselfStopsAtThirtyTwoLevels) {
  Lines out = Results(RunScript("self.scm", {"_assign %1=%1+1", "_executescript self.scm"}));
  EXPECT_EQ(commands::ScriptVars[1], 32);
  // Each of the 32 levels adds 1 to %1 before it starts the next. Only the start of level 33 is
  // refused, with 2 lines; then all 32 levels end normally, which gives 2 + 32 = 34.
  ASSERT_EQ(out.size(), 34u);
  EXPECT_EQ(out[0], "*ERROR: Scripts nested deeper than 32");
  EXPECT_EQ(out[1], "*ERROR: Script aborted");
  for (std::size_t i = 2; i < out.size(); ++i) EXPECT_EQ(out[i], kSuccess);
  EXPECT_EQ(commands::ScriptNesting(), 0);
}

TEST_F(Scripts, TheNameGetsTheProgramFolder) {
  folder.Write("p.scm", "_assign %1=7\r\n");
  // A variable, because ExecuteScript writes the full path back into its argument.
  std::string name = "p.scm";
  commands::ExecuteScript(name);
  EXPECT_EQ(name, folder.path() + "\\p.scm");
  EXPECT_EQ(commands::ScriptVars[1], 7);
}

}  // namespace
