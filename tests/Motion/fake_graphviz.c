/* A stand-in for the three Graphviz libraries with the renderer's eight entry points.
   Each call appends its name to the file named by VADOZ_FAKE_GV_LOG (so the order of
   the calls survives the library's unloading); the call named by VADOZ_FAKE_GV_FAIL
   fails the way Graphviz reports it. VADOZ_FAKE_GV_END="call:how" ends the process in
   that call, as a fault inside Graphviz would: how is "abort" (a detected heap fault),
   "kill" (killed from outside) or "exit" (a sanitizer's report). */
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static void end_here(const char* what)
{
    const char* spec = getenv("VADOZ_FAKE_GV_END");
    const size_t n = strlen(what);
    if (!spec || strncmp(spec, what, n) != 0 || spec[n] != ':') return;
    const char* how = spec + n + 1;
    if (strcmp(how, "abort") == 0) abort();
    if (strcmp(how, "kill") == 0) raise(SIGKILL);
    if (strcmp(how, "exit") == 0) _exit(1);
}

static void note(const char* what)
{
    const char* path = getenv("VADOZ_FAKE_GV_LOG");
    if (path) {
        FILE* f = fopen(path, "a");
        if (f) {
            fprintf(f, "%s\n", what);
            fclose(f);
        }
    }
    end_here(what);
}

static int fails(const char* what)
{
    const char* which = getenv("VADOZ_FAKE_GV_FAIL");
    return which && strcmp(which, what) == 0;
}

static int context_token, graph_token;

void* gvContext(void)
{
    note("gvContext");
    return fails("gvContext") ? NULL : &context_token;
}

void* agmemread(const char* text)
{
    note("agmemread");
    return fails("agmemread") || !text ? NULL : &graph_token;
}

int gvLayout(void* context, void* graph, const char* engine)
{
    note(engine);
    return context == &context_token && graph == &graph_token && !fails("gvLayout") ? 0 : -1;
}

int gvRenderData(void* context, void* graph, const char* format, char** result, unsigned int* length)
{
    note(format);
    if (fails("gvRenderData") || context != &context_token || graph != &graph_token) return -1;
    static const char svg[] = "<svg>fake</svg>\n";
    *result = malloc(sizeof svg);
    memcpy(*result, svg, sizeof svg);
    *length = (unsigned int)(sizeof svg - 1);
    return 0;
}

void gvFreeRenderData(char* data)
{
    note("gvFreeRenderData");
    free(data);
}

int gvFreeLayout(void* context, void* graph)
{
    (void)context;
    (void)graph;
    note("gvFreeLayout");
    return 0;
}

int agclose(void* graph)
{
    (void)graph;
    note("agclose");
    return 0;
}

int gvFreeContext(void* context)
{
    (void)context;
    note("gvFreeContext");
    return 0;
}
