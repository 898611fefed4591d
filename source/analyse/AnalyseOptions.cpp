/*
 * Turns the program's arguments into AnalyseOptions and builds the help text. parseArguments walks
 * the arguments once: an option that takes a value consumes the argument after it, and anything
 * not read as an option is collected as an input. Values for --integrated, --tolerance and
 * --max-true-peak are held as NaN until the loop ends, then laid over the named target. helpText
 * wraps fixed text around one generated line per target in report::namedTargets.
 */
#include "AnalyseOptions.h"

#include "shared/DecimalText.h"

#include <cmath>

namespace analyse
{
namespace
{
// A whole number or decimal, finite; nothing for anything else.
bool readNumber (const std::string& text, double& value)
{
    const auto number = parseDecimal (text);

    // Infinities and NaN are refused as well, so an argument can never set the NaN that
    // parseArguments uses for a value not given.
    if (! number || ! std::isfinite (*number))
        return false;

    value = *number;
    return true;
}

std::string joined (const std::vector<std::string>& names)
{
    std::string text;

    for (const auto& n : names)
        text += (text.empty() ? "" : ", ") + n;

    return text;
}
}  // namespace

std::string parseArguments (const std::vector<std::string>& args, AnalyseOptions& options)
{
    // Own values given with --integrated and the others apply on top of the
    // chosen target, whatever the order of the arguments.
    std::string targetName = "ebu-r128";
    // NaN marks a value not given. The checks after the loop rely on it, so each later --target
    // still applies these values over the chosen target.
    double integrated = NAN, tolerance = NAN, maxTruePeak = NAN;
    // Once "--" is seen, every later argument is an input, even one starting with '-'.
    auto endOfOptions = false;

    for (size_t i = 0; i < args.size(); ++i)
    {
        const auto& a = args[i];
        // Advances i past the value, so the loop does not read it again as an argument. On the
        // last argument it returns false and leaves out unchanged.
        const auto value = [&] (std::string& out) {
            if (i + 1 >= args.size())
                return false;
            out = args[++i];
            return true;
        };
        const auto number = [&] (double& out) {
            std::string text;
            return value (text) && readNumber (text, out);
        };

        // An empty argument and a lone "-" count as inputs, not options.
        if (endOfOptions || a.empty() || a[0] != '-' || a == "-")
            options.inputs.push_back (a);
        else if (a == "--")
            endOfOptions = true;
        else if (a == "-h" || a == "--help")
            options.help = true;
        else if (a == "--version")
            options.version = true;
        else if (a == "--json")
            options.format = report::OutputFormat::json;
        else if (a == "--csv")
            options.format = report::OutputFormat::csv;
        else if (a == "--target")
        {
            // The name is checked here but applied only after the loop, so a later --target
            // replaces an earlier one.
            if (! value (targetName) || ! report::namedTarget (targetName))
                return "--target takes one of " + joined (report::targetNames());
        }
        else if (a == "--integrated")
        {
            // Zero is accepted and any level above it is refused: "-23" passes, "5" fails.
            if (! number (integrated) || integrated > 0.0)
                return "--integrated takes a loudness in LUFS, such as -23";
        }
        else if (a == "--tolerance")
        {
            // Only negative values are refused; 0 is accepted.
            if (! number (tolerance) || tolerance < 0.0)
                return "--tolerance takes a positive number of LU, such as 0.5";
        }
        else if (a == "--max-true-peak")
        {
            if (! number (maxTruePeak))
                return "--max-true-peak takes a level in dBTP, such as -1";
        }
        else if (a == "--plot")
        {
            // An empty folder is refused because an empty plotFolder means no plots.
            if (! value (options.plotFolder) || options.plotFolder.empty())
                return "--plot takes a folder for the pictures";
        }
        else if (a == "--theme")
        {
            std::string theme;
            // Only the exact lowercase words are accepted.
            if (! value (theme) || (theme != "light" && theme != "dark"))
                return "--theme takes light or dark";
            options.darkPlots = theme == "dark";
        }
        else if (a == "--jobs" || a == "-j")
        {
            double jobs = 0.0;
            // The value is read as a decimal, so "2.5" fails the floor test, and anything outside
            // 1 to 1024 fails the range test.
            if (! number (jobs) || jobs < 1.0 || jobs > 1024.0 || jobs != std::floor (jobs))
                return "--jobs takes a whole number from 1 to 1024";
            options.jobs = (int) jobs;
        }
        else
            return "unknown option " + a;
    }

    // targetName is either the default or was checked by namedTarget at --target, so the
    // dereference has a target behind it.
    options.target = *report::namedTarget (targetName);

    // Any single override renames the target. With "--target X --tolerance 1", the report calls
    // the target custom but keeps X's loudness and ceiling.
    if (! std::isnan (integrated) || ! std::isnan (tolerance) || ! std::isnan (maxTruePeak))
        options.target.name = "custom";

    if (! std::isnan (integrated))
        options.target.integrated = integrated;
    if (! std::isnan (tolerance))
        options.target.tolerance = tolerance;
    if (! std::isnan (maxTruePeak))
        options.target.maxTruePeak = maxTruePeak;

    // --help and --version need no files.
    if (options.inputs.empty() && ! options.help && ! options.version)
        return "no files given";

    return {};
}

namespace
{
// The --target lines of the help, one per target of the table.
std::string targetLines()
{
    const auto number = shortestDecimal;

    std::string lines;
    const auto targets = report::namedTargets();

    for (size_t i = 0; i < targets.size(); ++i)
    {
        const auto& t = targets[i];
        // Only the first target gets the option name and "default: ". Later lines are indented to
        // the same column, and every line ends with a comma except the last.
        lines += std::string (i == 0 ? "  --target NAME          " : "                         ") + t.name + " ("
            + (i == 0 ? "default: " : "") + number (t.integrated) + " LUFS +- " + number (t.tolerance) + " LU, "
            + number (t.maxTruePeak) + " dBTP)" + (i + 1 < targets.size() ? ",\n" : "\n");
    }

    return lines;
}
}  // namespace

std::string helpText()
{
    return R"(usage: velmora-analyse [options] FILE|FOLDER...

Measures the loudness of audio files with Velmora's meter engine: duration,
integrated loudness, loudness range, maximum momentary and short-term
loudness, true peak and sample peak per channel; and checks each file against
a delivery target. Folders are searched recursively for .wav, .flac, .aif,
.aiff, .ogg, .oga and .mp3 files. Files of 1 to 8 channels (see the manual).

Target (pass or fail, with the reason):
)" + targetLines()
        + R"(  --integrated LUFS      own integrated loudness target
  --tolerance LU         own tolerance either side of it
  --max-true-peak DBTP   own true-peak ceiling

Output (standard output; one line per unreadable file on standard error):
  --json                 JSON for scripts
  --csv                  CSV for spreadsheets
  --plot DIR             a PNG per file: loudness over time, target band,
                         integrated value, true peaks over the ceiling
  --theme light|dark     the plots' look (light by default)

  -j, --jobs N           files measured at once (default: one per core)
  -h, --help             this text
      --version          the version

Exit status: 0 all files pass, 1 some file fails, 2 some file could not be
read (or the arguments are wrong).
)";
}
}  // namespace analyse
