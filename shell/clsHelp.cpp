/*
 * Serves the program's help from one table of pages held in memory. A context number leads through
 * FindPage to a row, and the row becomes page HTML, a summary, or the What's This text of a
 * control; the smart-field reference alone is built from a compiled-in Markdown resource. The Show
 * functions go through WindowFor, which keeps one window for each name in a shared map, makes it
 * when it is not there, and brings it to the front before the page or tab is chosen. Quit closes
 * what that map still holds, so it belongs at the end of the run.
 */
#include "clsHelp.h"

#include "AppPaths.h"
#include "frmHelp.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QTextDocument>
#include <QWidget>

namespace {

// One row of the help. The texts are UTF-8 literals and are turned into QString where they are
// used, so the table itself needs no construction at start-up.
struct Page {
    // The key of the row. FindPage stops at the first match, so a second row with the same number
    // could not be reached by it; 0 is not free for a page, because HelpContext returns it for a
    // control without a context.
    qint32 context;
    // Goes into HTML as it stands (PageHtml, SetHelpContext) and also unchanged into the topic
    // list, so it has to read right both ways: no & or < in it.
    const char* title;
    // Words divided by semicolons, handed on in Topics as one string; nothing here splits them.
    const char* keywords;
    // Put into the What's This markup without escaping, so a < or & in it would be read as markup.
    const char* summary;
    // An HTML fragment without its heading, which PageHtml adds. It is null for the reference,
    // whose text is built on request. A link to another page holds that page's number as text
    // (help:20045), so renumbering a page means changing such links as well.
    const char* body;
};

// The smart-field reference: its page is the reference the program was built
// with (docs/smart-fields.md, compiled in), not a text of its own.
constexpr qint32 kReference = 20045;
// How the reference names the copy of the examples in the user's data folder.
constexpr const char* kExamplesCopyAsWritten =
    "`~/.local/share/Quillmaker/examples` (`$QUILLMAKER_DATA_DIR/examples` where that is set)";

// Builds the reference anew on each call, so the examples folder named in it is the one AppPaths
// gives at that moment. When the resource cannot be opened, the reader gets a sentence saying so
// instead of an empty page.
QString ReferenceHtml() {
    QFile reference(QStringLiteral(":/help/smart-fields.md"));
    if (!reference.open(QIODevice::ReadOnly))
        return QStringLiteral("<p>The smart-field reference is not part of this build.</p>");
    // The replacement below works on the Markdown source because the phrase it looks for includes
    // the backquotes, which are gone once the text is parsed. It matches the whole phrase to the
    // letter, the part in parentheses included, and puts a single quoted path there; if the
    // wording in the reference changes, kExamplesCopyAsWritten has to change with it, or the
    // general path stays in the page.
    QString markdown = QString::fromUtf8(reference.readAll());
    // The reference names the user's copy of the examples by where it usually
    // is; the help names where it is for this user.
    markdown.replace(QLatin1String(kExamplesCopyAsWritten),
                     u'`' + QDir::toNativeSeparators(AppPaths::UserExamplesFolder()) + u'`');
    // The document serves only as a converter from Markdown. Its toHtml gives a complete HTML
    // document with its own styles, where the other pages are fragments.
    QTextDocument page;
    page.setMarkdown(markdown);
    return page.toHtml();
}

// The pages, in the order of the contents.
const Page kPages[] = {
    {40030, "Getting Started", "start;workspace;explorer",
     "How to begin: open a database, make a data object, write a template, generate code.",
     "<p>Quillmaker writes source code for database applications from two things you make: "
     "<b>data objects</b> (named lists of fields taken from a database, with a WHERE clause) and "
     "<b>templates</b> (texts in the smart-field language).</p>"
     "<ol><li>Open a database: <i>File &gt; Add &gt; Open Access Database</i> or <i>File &gt; Add &gt; Open ODBC "
     "Database</i>. "
     "It appears on the Databases tab of the Workspace Explorer.</li>"
     "<li>Create a data-object library and a data object in it, then drag tables, views, queries, "
     "procedures or single fields from the database tree into the data object's field list.</li>"
     "<li>Create a template library and a template, and write the text of the code you want, with smart "
     "fields such as %TABLE_NAME% and loops such as %FOR_EACH_FLD% ... %END_FOR%.</li>"
     "<li>Select the data object and choose <i>Tools &gt; Generate Code</i>.</li></ol>"
     "<p>Save the workspace to open the same databases and libraries together next time.</p>"},
    {30020, "Using Quillmaker", "explorer;window;menu;toolbar;workspace",
     "The main window, the Workspace Explorer and its three tabs.",
     "<p>The main window holds the Workspace Explorer and the editor windows. The explorer has three tabs: "
     "<b>Data Objects</b> (data-object libraries and their data objects), <b>Databases</b> (the open "
     "databases and their tables, views, queries, procedures, indexes, keys and relations) and "
     "<b>Templates</b> (template libraries and their templates).</p>"
     "<p>The explorer can be docked at any side of the main window or float as a window among the "
     "editors while <i>Dockable</i>, in the context menu of each of its trees, is on. Right-click a node for the commands that apply to it; "
     "double-click an item to open its editor.</p>"
     "<p>A workspace records which libraries and databases are open together. The recent-files list "
     "of the File menu reopens the last four workspaces, libraries and databases.</p>"},
    {20020, "Creating Data Objects", "data object;field;where clause;drag;join",
     "Building a data object from the database tree.",
     "<p>A data object is a named list of fields with a WHERE clause. Create one with <i>Library &gt; New "
     "Data Object</i> in a data-object library, then drag from the Databases tab into its field list: a "
     "table, view, query or procedure brings all of its fields, a single field brings itself.</p>"
     "<p>Reorder fields by dragging them or with Promote and Demote; Delete removes them. When fields of "
     "two related tables are in the list, the WHERE box proposes the join between them; edit it as you "
     "need. Saving refreshes the fields from the open database.</p>"},
    {20040, "Editing Templates", "template;smart field;loop;undo;find",
     "Writing templates in the smart-field language.",
     "<p>A template is the text of the code to write. Smart fields stand for values of the data object: "
     "%TABLE_NAME% the table, %DATE% today's date. Loops repeat a block for each field "
     "or table: %FOR_EACH_FLD% ... %END_FOR%. Every smart field, with what it gives and an example of each "
     "loop, is listed on the page <a href=\"help:20045\">Smart Field Reference</a>.</p>"
     "<p>Type % to open the list of smart fields; pick one with the arrow keys and Tab or Enter. Smart "
     "fields are coloured as they are recognised. Tab and Shift+Tab indent and outdent the selected "
     "lines. Undo, Redo, Find and Replace are on the Edit menu.</p>"},
    {kReference, "Smart Field Reference", "smart field;reference;loop;custom smart field",
     "Every smart field with what it gives, and an example of each loop.", nullptr},
    {20050, "Generating Code", "generate;code;output;clipboard;file",
     "Generating code from a data object and a template.",
     "<p>Select a data object (or a table, view, query or procedure in the database tree), choose "
     "<i>Tools &gt; Generate Code</i>, pick a template and press OK. The code goes to a code window, "
     "to the clipboard and to a file, as the output options say.</p>"
     "<p>To generate many pieces at once, use the Generate Code Wizard: it writes one file for each "
     "data object and template into a folder.</p>"},
    {40020, "The Generate Code Wizard", "wizard;generate;folder",
     "Generating code for many data objects and templates into a folder.",
     "<p>The wizard takes you through three steps: check the data objects, check the templates, choose "
     "the folder. Finish generates every pair and saves each result to a file in that folder, named "
     "after the data object and the template. A summary says which files were saved.</p>"},
    {40010, "Data Type Translations", "translation;custom smart field;data type",
     "Custom smart fields and their text for each data type.",
     "<p>A custom smart field writes a text that depends on the data type of the field it stands for, "
     "for example the type of a variable in your language. Create one with New, then enter its text "
     "for each data type and save. Templates use it like any other smart field.</p>"},
    {2010, "The Data Objects Tab", "data objects tab;explorer;data object library;data object",
     "The open data-object libraries and their data objects.",
     "<p>The Data Objects tab of the Workspace Explorer lists the open data-object libraries, each with its "
     "data objects. Select a library to add, create or remove data objects in it; double-click a data object "
     "to open it in its editor. Right-click a node for the commands that apply to it.</p>"
     "<p>Drag a table, view, query, procedure or field from the Databases tab onto an open data object to "
     "add its fields.</p>"},
    {2020, "The Databases Tab", "databases tab;explorer;database;table;view;query;procedure",
     "The open databases and everything they hold.",
     "<p>The Databases tab of the Workspace Explorer lists the open Access files and ODBC databases. Expand "
     "a database to see its tables, views, queries and procedures, and below them their fields, indexes, "
     "keys and relations. <i>Properties</i> shows the details of the selected node.</p>"
     "<p>Drag a node onto a data object's field list to add its fields, or select a table and choose "
     "<i>Tools &gt; Generate Code</i> to generate code for it directly.</p>"},
    {2030, "The Templates Tab", "templates tab;explorer;template library;template",
     "The open template libraries and their templates.",
     "<p>The Templates tab of the Workspace Explorer lists the open template libraries, each with its "
     "templates. Select a library to add, create or remove templates in it; double-click a template to "
     "open it in the template editor. Right-click a node for the commands that apply to it.</p>"},
    {10020, "ODBC Data Type Translations", "translation;custom smart field;odbc;data type",
     "The text of a custom smart field for each ODBC data type.",
     "<p>Each box holds the text the selected custom smart field writes for a field of that ODBC data "
     "type. Leave a box empty to write nothing for that type. <i>Save</i> keeps the texts of both "
     "tabs.</p>"},
    {10030, "Access Data Type Translations", "translation;custom smart field;access;data type",
     "The text of a custom smart field for each Access data type.",
     "<p>Each box holds the text the selected custom smart field writes for a field of that Access data "
     "type. Leave a box empty to write nothing for that type. <i>Save</i> keeps the texts of both "
     "tabs.</p>"},
    {7020, "Data Object Library Name", "name;library;data object library",
     "The name of the new data-object library.",
     "<p>Type the name of the new data-object library. It must differ from the names of the other open "
     "data-object libraries, whatever the letter case. A name may not be blank or a number (digits "
     "alone, with or without a leading minus sign), and may not contain the characters &lt; &gt; ? | * \\ / "
     "and the double quote.</p>"},
    {7010, "Data Object Name", "name;data object",
     "The name of the new data object.",
     "<p>Type the name of the new data object. It must differ from the names of the other data objects "
     "of its library, whatever the letter case. A name may not be blank or a number (digits "
     "alone, with or without a leading minus sign), and may not contain the characters &lt; &gt; ? | * \\ / "
     "and the double quote.</p>"},
    {9020, "Template Library Name", "name;library;template library",
     "The name of the new template library.",
     "<p>Type the name of the new template library. It must differ from the names of the other open "
     "template libraries, whatever the letter case. A name may not be blank or a number (digits "
     "alone, with or without a leading minus sign), and may not contain the characters &lt; &gt; ? | * \\ / "
     "and the double quote.</p>"},
    {9010, "Template Name", "name;template",
     "The name of the new template.",
     "<p>Type the name of the new template. It must differ from the names of the other templates of "
     "its library, whatever the letter case. A name may not be blank or a number (digits "
     "alone, with or without a leading minus sign), and may not contain the characters &lt; &gt; ? | * \\ / "
     "and the double quote.</p>"},
    {10070, "Data Type Translation Name", "name;translation;custom smart field",
     "The name of the new custom smart field.",
     "<p>Type the name of the new custom smart field. It may not be the name of a smart field that "
     "already exists.</p>"},
    {30000, "Tutorial", "tutorial;example",
     "A short walk from an empty workspace to generated code.",
     "<ol><li>Choose <i>File &gt; Add &gt; Open Access Database</i> and open an Access file.</li>"
     "<li>On the Data Objects tab, choose <i>New</i> to create a library, then <i>New</i> again for a "
     "data object.</li>"
     "<li>Drag a table from the Databases tab into the data object's field list and save it.</li>"
     "<li>On the Templates tab, create a library and a template; type<br>"
     "<tt>%FOR_EACH_FLD%</tt><br><tt>%FLD_NAME%</tt><br><tt>%END_FOR%</tt><br>and save it.</li>"
     "<li>Select the data object and choose <i>Tools &gt; Generate Code</i>.</li></ol>"},
    {20000, "How to Use Help", "help;contents;index;what's this",
     "Finding your way in the help.",
     "<p>The Contents tab lists every page. On the Index tab, type a word to find the pages about it. "
     "<i>Help &gt; What's This</i> (Shift+F1) and then a click on a control of a window shows what that "
     "control is for.</p>"},
};

// Looks through the table row by row, which is enough for so few pages. The pointer leads into the
// static table and so stays good for the whole run; null means that no page has the number, and
// callers test for it.
const Page* FindPage(qint32 context) {
    for (const Page& page : kPages)
        if (page.context == context)
            return &page;
    return nullptr;
}

// The name of the dynamic property in which a control carries its number. Any QWidget can hold it
// without a class of its own, and SetHelpContext and HelpContext must use the same name to meet.
const char* const kContextProperty = "qmHelpContext";

// One help window for each window name.
QHash<QString, QPointer<frmHelp>>& Windows() {
    // Made at the first use. The QPointer turns null by itself when its window is destroyed,
    // whether by being closed or along with its owner, so an entry may outlive its window and has
    // to be tested before use.
    static QHash<QString, QPointer<frmHelp>> windows;
    return windows;
}

// Finds or makes the window of a name and puts it in front. The owner is its Qt parent, so a help
// window last asked for from a dialog is destroyed with that dialog, and the next request makes a
// new one.
frmHelp* WindowFor(QWidget* owner, const QString& name) {
    // The operator adds a null entry for a name not seen before, and the reference lets the
    // assignment below fill that entry in place. A first ShowContents, for example, adds the empty
    // name with null and then stores the new window there; once the user closes it the entry is
    // null again, and the next call takes the same path.
    QPointer<frmHelp>& window = Windows()[name];
    if (!window) {
        window = new frmHelp(name, owner, clsHelp::Book());
        // Closing destroys the window instead of hiding it, which is what empties the QPointer in
        // the map.
        window->setAttribute(Qt::WA_DeleteOnClose);
        // Done for a new window only, so that one already open keeps the size and place the user
        // gave it.
        window->FitScreen();
    } else if (window->parentWidget() != owner) {
        // Asked for from another window (a dialog over the frame): it stands over that one now, so that
        // it opens in front of it and takes input beside it.
        const QRect place = window->geometry();
        // The flags are passed along because setParent with the parent alone clears them and would
        // turn the window into a child drawn inside the owner. Changing the parent also moves the
        // widget, hence the geometry saved before and restored after.
        window->setParent(owner, window->windowFlags());
        window->setGeometry(place);
    }
    // Needed for a window that was open already too: setParent hides it. Where the owner stayed
    // the same, raising and activating bring a covered window forward.
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace

const QList<clsHelp::Topic>& clsHelp::Topics() {
    // Filled once, at the first call, and kept, so the returned reference stays valid. The rows
    // are taken in table order, which makes the order of kPages the order of the contents.
    static const QList<Topic> topics = [] {
        QList<Topic> list;
        for (const Page& page : kPages)
            list.append({page.context, QString::fromUtf8(page.title), QString::fromUtf8(page.keywords)});
        return list;
    }();
    return topics;
}

// Gives the empty string for an unknown number, which no known page gives, since each has at least
// a heading or the reference's text.
QString clsHelp::PageHtml(qint32 context) {
    const Page* page = FindPage(context);
    if (!page)
        return {};
    // Has to come before the general case: the row's body is null, so the line below would give a
    // heading with nothing under it.
    if (page->context == kReference)
        return ReferenceHtml();   // it has its own title
    // Both texts go in with one call of arg, which fills the two places in a single pass. The
    // percent signs of smart fields in a body, such as %TABLE_NAME%, are therefore left as they
    // are.
    return QStringLiteral("<h2>%1</h2>%2").arg(QString::fromUtf8(page->title), QString::fromUtf8(page->body));
}

// Works for the reference as well, as only its body is missing from the table. An unknown number
// gives an empty string.
QString clsHelp::Summary(qint32 context) {
    const Page* page = FindPage(context);
    return page ? QString::fromUtf8(page->summary) : QString();
}

// Hands over PageHtml as a function, not finished texts, so no page is built here and the
// reference is read only when it is asked for.
HelpBook clsHelp::Book() { return {Topics(), &clsHelp::PageHtml}; }

// The number is passed on unchecked, after the window is already up. The window deletes itself
// when closed, so a caller that keeps the returned pointer should hold it in a QPointer.
frmHelp* clsHelp::ShowContext(QWidget* owner, qint32 context, const QString& window) {
    frmHelp* help = WindowFor(owner, window);
    help->ShowPage(context);
    return help;
}

frmHelp* clsHelp::ShowContents(QWidget* owner) {
    // The empty name is also the default of ShowContext, so contents, index and pages asked for
    // without a name share one window, and each call replaces what the one before showed there.
    frmHelp* help = WindowFor(owner, QString());
    help->ShowContentsTab();
    return help;
}

frmHelp* clsHelp::ShowIndex(QWidget* owner) {
    frmHelp* help = WindowFor(owner, QString());
    help->ShowIndexTab();
    return help;
}

// Keeps the number for HelpContext and sets the What's This text in one step. Context 7010, for
// example, gives "Data Object Name" in bold with "The name of the new data object." beneath it. A
// null control is passed over.
void clsHelp::SetHelpContext(QWidget* control, qint32 context) {
    if (!control)
        return;
    control->setProperty(kContextProperty, context);
    const Page* page = FindPage(context);
    // With a number that has no page, the text is cleared, so a control given a new context does
    // not keep the words of its old one; the number itself is stored all the same.
    control->setWhatsThis(page ? QStringLiteral("<b>%1</b><br>%2").arg(QString::fromUtf8(page->title),
                                                                      QString::fromUtf8(page->summary))
                               : QString());
}

// Returns 0 for a null control and for one that was given no context, as an unset property
// converts to 0. Only the control itself is asked, not its parents.
qint32 clsHelp::HelpContext(const QWidget* control) {
    return control ? control->property(kContextProperty).toInt() : 0;
}

void clsHelp::Quit() {
    // The entries of windows already closed are null and are skipped. Delete-on-close destroys a
    // window later, through the event loop, so closing one here does not pull it away from under
    // the loop.
    for (auto& window : Windows())
        if (window)
            window->close();
    // Drops the names too, so a request after this would start with a new window.
    Windows().clear();
}
