// Two techniques of two passes each, arrays of constants, a loop, a function with
// an out parameter and a shader argument: what the shader compilers see most.
float4x4 WorldViewProjection;
float4 Colours[4];
float Time;
texture MyTexture0;
sampler2D Picture = sampler_state { Texture = <MyTexture0>; MinFilter = Linear; AddressU = Clamp; };

struct VS_OUT { float4 Position : POSITION; float2 UV : TEXCOORD0; float4 Colour : COLOR0; };

VS_OUT MainVS(float4 p : POSITION, float2 uv : TEXCOORD0, uniform int which)
{
    VS_OUT o;
    o.Position = mul(p, WorldViewProjection);
    o.UV = uv + float2(sin(Time), 0) * 0.1;
    o.Colour = Colours[which];
    return o;
}

void Shade(float2 uv, out float4 c)
{
    c = 0;
    for (int i = 0; i < 4; ++i)
        c += tex2D(Picture, uv + float2(i, 0) / 64) * 0.25;
}

float4 MainPS(VS_OUT i) : COLOR
{
    float4 c;
    Shade(i.UV, c);
    return c * i.Colour;
}

float4 PlainPS(VS_OUT i) : COLOR { return i.Colour; }

technique Textured
{
    pass P0 { VertexShader = compile vs_2_0 MainVS(0); PixelShader = compile ps_2_0 MainPS(); }
    pass P1 { AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha;
              VertexShader = compile vs_2_0 MainVS(1); PixelShader = compile ps_2_0 MainPS(); }
}

technique Plain
{
    pass P0 { CullMode = None; VertexShader = compile vs_1_1 MainVS(2); PixelShader = compile ps_2_0 PlainPS(); }
    pass P1 { ZEnable = false; VertexShader = compile vs_1_1 MainVS(3); PixelShader = compile ps_2_0 PlainPS(); }
}
